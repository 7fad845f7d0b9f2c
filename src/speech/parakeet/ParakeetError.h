// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/SpeechEngineError.h"

namespace qm {

// A fault of the fast speech engine's vocabulary or model files, in the error domain
// "Quillmarsh.Parakeet".
class ParakeetError : public SpeechEngineError {
public:
    static constexpr const char* domain = "Quillmarsh.Parakeet";

    // Code 1: the top level is not an object, or a value is not a string.
    static ParakeetError invalidVocabularyFormat();
    // Code 2: a member name is not a non-negative decimal integer of 64 bits.
    static ParakeetError invalidTokenID();
    // Code 3: the object has no members.
    static ParakeetError emptyVocabulary();
    // Code 4: a model file is missing, truncated or not a model the runtime reads.
    static ParakeetError modelUnreadable();
    // Code 5: a model's inputs or outputs are not the ones recognition needs.
    static ParakeetError unexpectedModelShape();
    // Code 6: the installed model does not recognise the language asked for.
    static ParakeetError unsupportedLanguage();

private:
    using SpeechEngineError::SpeechEngineError;
};

} // namespace qm
