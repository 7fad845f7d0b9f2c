// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/SpeechEngineError.h"

namespace qm {

// A request the translation bridge could not serve, in the error domain
// "AppleTranslator".
class AppleTranslatorError : public SpeechEngineError {
public:
    static constexpr const char* domain = "AppleTranslator";

    // Code 1: no host is on screen, or it left while the request waited.
    static AppleTranslatorError hostNotMounted();
    // Code 2: another request is waiting for the host.
    static AppleTranslatorError alreadyInFlight();
    // Code 3: the request was not answered within the time limit.
    static AppleTranslatorError timedOut();

private:
    using SpeechEngineError::SpeechEngineError;
};

} // namespace qm
