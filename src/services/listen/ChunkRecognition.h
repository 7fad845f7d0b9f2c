// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "core/types/LanguageChoice.h"

#include <QString>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class LiveSpeechSession;
class TranscriptionControl;

// What recognising one chunk of live audio gave: its text, or the note the
// transcription service shows in its place ("Cancelled", "Failed: …"),
// with the cause of the failure the note tells of.
struct ChunkRecognition {
    QString text;
    std::optional<QString> failureNote;
    std::optional<FailureCause> failureCause;

    // Sets the note of a chunk that failed as the service's, with its cause.
    // Main thread.
    void publishFailure(TranscriptionControl& service) const;

    // Recognises `samples` as live audio, the next chunk of `session`:
    // quietly, nothing kept in the library. A failure is logged and told by
    // the note. Blocking: called on a worker thread.
    static ChunkRecognition run(TranscriptionControl& service, std::vector<float> samples, const QString& sourceName,
                                std::optional<LanguageChoice> language, std::stop_token stop,
                                std::shared_ptr<LiveSpeechSession> session);

    // Once a session of chunks has ended: the service's "Listening…", which
    // each recognised chunk leaves as its note, goes, so no pane shows a
    // session that ended as a job still listening. Any other note (a file
    // job's ending, a chunk's failure) stays. Main thread.
    static void endSession(TranscriptionControl& service);
};

} // namespace qm
