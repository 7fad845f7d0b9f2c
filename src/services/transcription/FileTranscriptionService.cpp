// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/FileTranscriptionService.h"

#include "base/RequiredCollaborator.h"
#include "services/transcription/MediaTranscription.h"

namespace qm {

// Starts a media job: packs one call's arguments into a request and runs it to its end through
// MediaTranscription, which reaches the shared parts through this service. The engines pointer may
// be null here, as it is first checked when a job starts.
FileTranscriptionService::FileTranscriptionService(Parts parts, std::shared_ptr<FileTranscriptionEngines> engines)
    : m_parts(parts), m_engines(std::move(engines))
{
}

bool FileTranscriptionService::transcribeMedia(const QString& mediaPath, const std::optional<QString>& title,
                                               const std::optional<QUuid>& folderID,
                                               const std::optional<QString>& folderName,
                                               const std::optional<VideoMetadata>& videoMetadata, bool publishSavedID,
                                               std::stop_token token)
{
    FileTranscriptionEngines& engines =
        requiredCollaborator(m_engines.get(), "FileTranscriptionService", "fileEngines");
    // The fields are filled by position, so the order here has to follow the one in
    // MediaJobRequest.
    MediaJobRequest request{mediaPath, title, folderID, folderName, videoMetadata, publishSavedID};
    return MediaTranscription(*this, engines, std::move(request), std::move(token)).run();
}

} // namespace qm
