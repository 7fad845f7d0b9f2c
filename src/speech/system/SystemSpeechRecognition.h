// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SystemSpeechResult.h"

#include <functional>
#include <stop_token>

namespace qm {

// One recognition of an audio file that the provider has already opened.
class SystemSpeechRecognition {
public:
    virtual ~SystemSpeechRecognition() = default;

    // Feeds the whole file through the recogniser and hands each finished
    // result to `deliver`, in order, before returning. Throws the recogniser's
    // error, or CancellationError once `token` is stopped.
    virtual void run(const std::function<void(const SystemSpeechResult&)>& deliver, std::stop_token token) = 0;

    // After a run: false when the recogniser's own scores say it cannot have
    // understood the recording in its language (most often speech in another
    // language), so its words are guesses.
    virtual bool understood() const { return true; }
    // After a run: true when the recogniser's scores cannot tell whether it
    // understood the recording (a noisy one): its words are kept, marked as
    // doubtful.
    virtual bool doubtful() const { return false; }
};

} // namespace qm
