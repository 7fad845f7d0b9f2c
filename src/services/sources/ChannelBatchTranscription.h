// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "library/VideoMetadata.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace qm {

// What a channel batch needs of the transcription service. Every member may
// be called from the batch's worker thread.
class ChannelBatchTranscription {
public:
    virtual ~ChannelBatchTranscription() = default;

    // Transcribes one downloaded file into the Library folder `folderID` named
    // `folderName`, without making it the latest saved transcript; true when a
    // transcript was produced and saved. Never throws. Blocking.
    virtual bool transcribeMedia(const QString& mediaPath, const QString& title, const QUuid& folderID,
                                 const QString& folderName, const std::optional<VideoMetadata>& metadata) = 0;
    // Whether a transcription runs now.
    virtual bool isBusy() const = 0;
    // How the last transcription ended: its note, with the cause the run kept
    // for it when the note tells of a failure of a known cause.
    virtual CausedFailure progressFailure() const = 0;
    // Whether the last job failed in its engine (not merely found nothing).
    virtual bool lastJobFailed() const = 0;
    virtual void setLastJobFailed(bool failed) = 0;
};

} // namespace qm
