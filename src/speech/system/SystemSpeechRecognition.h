// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SystemSpeechResult.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace qm {

class LiveSpeechSession;

// One recognition of an audio file that the provider has already opened.
class SystemSpeechRecognition {
public:
    virtual ~SystemSpeechRecognition() = default;

    // Feeds the whole file through the recogniser and hands each finished
    // result to `deliver`, in order, before returning. Throws the recogniser's
    // error, or CancellationError once `token` is stopped.
    virtual void run(const std::function<void(const SystemSpeechResult&)>& deliver, std::stop_token token) = 0;

    // Before a run: the file is the next chunk of `session`, heard with what
    // the recogniser learnt of the session's earlier chunks, and what it
    // learns of this one is left in the session for the next. A recogniser
    // that learns nothing across files ignores it.
    virtual void continueSession(std::shared_ptr<LiveSpeechSession> session) { (void)session; }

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
