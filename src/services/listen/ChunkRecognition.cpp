// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ChunkRecognition.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/roles/TranscriptionControl.h"
#include "services/capture/FailureDescription.h"
#include "services/media/CausedFailureOf.h"

namespace qm {

ChunkRecognition ChunkRecognition::run(TranscriptionControl& service, std::vector<float> samples,
                                       const QString& sourceName, std::optional<LanguageChoice> language,
                                       std::stop_token stop, std::shared_ptr<LiveSpeechSession> session)
{
    ChunkRecognition result;
    try {
        // Quietly: a chunk is no job of the service's, so neither its start nor
        // a silent chunk ("Silence — nothing to transcribe") becomes the last
        // job the Transcribe and Dictate panes show after the session.
        result.text = service.transcribeInSession(std::move(samples), sourceName, false, language, true, true,
                                                  std::move(stop), std::move(session));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (isCancellation(failure)) {
            result.failureNote = localized(QStringLiteral("Cancelled"));
        } else {
            const QString description = failureDescription(failure);
            QuillmarshLog::transcribe.error(QStringLiteral("Interactive transcription failed: ") + description);
            result.failureNote = localized(QStringLiteral("Failed: %@")).replace(QStringLiteral("%@"), description);
            result.failureCause = causedFailureOf(failure).cause;
        }
    }
    return result;
}

void ChunkRecognition::publishFailure(TranscriptionControl& service) const
{
    if (failureNote)
        service.setFailureNote(*failureNote, failureCause);
}

void ChunkRecognition::endSession(TranscriptionControl& service)
{
    if (service.toolState().progressNote == localized(QStringLiteral("Listening…")))
        service.setProgressNote(QString());
}

} // namespace qm
