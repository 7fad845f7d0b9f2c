// SPDX-License-Identifier: GPL-3.0-or-later
// The transcription service's file entry.
#include "services/transcription/TranscriptionService.h"

#include "base/RequiredCollaborator.h"
#include "services/transcription/MediaTranscription.h"

namespace qm {

// Packs the arguments of one file run into a request and runs it to its end on the calling thread,
// in a `MediaTranscription` made for that run alone. The engines are resolved first, so a missing
// set is reported before the run is built. Progress notes reach the service through a weak hold.
bool TranscriptionService::transcribeMedia(const QString& mediaPath, const std::optional<QString>& title,
                                           const std::optional<QUuid>& folderID,
                                           const std::optional<QString>& folderName,
                                           const std::optional<VideoMetadata>& videoMetadata, bool publishSavedID,
                                           std::stop_token token)
{
    MediaJobRequest request{mediaPath, title, folderID, folderName, videoMetadata, publishSavedID};
    FileTranscriptionEngines& engines =
        requiredCollaborator(m_deps.fileEngines.get(), "TranscriptionService", "fileEngines");
    return MediaTranscription(*this, engines, std::move(request), std::move(token)).run();
}

bool TranscriptionService::postProgressNote(const std::weak_ptr<TranscriptionService>& service, const QString& note)
{
    const std::shared_ptr<TranscriptionService> alive = service.lock();
    // True means the service is gone and the note was dropped, not that it was shown.
    if (!alive)
        return true;
    alive->setProgressNote(note);
    return false;
}

} // namespace qm
