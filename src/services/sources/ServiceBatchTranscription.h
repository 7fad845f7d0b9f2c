// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/sources/ChannelBatchTranscription.h"
#include "services/transcription/TranscriptionService.h"

namespace qm {

// The application's transcription service as a channel batch reaches it.
class ServiceBatchTranscription final : public ChannelBatchTranscription {
public:
    explicit ServiceBatchTranscription(TranscriptionService& service) : m_service(service) {}

    bool transcribeMedia(const QString& mediaPath, const QString& title, const QUuid& folderID,
                         const QString& folderName, const std::optional<VideoMetadata>& metadata) override
    {
        return m_service.transcribeMedia(mediaPath, title, folderID, folderName, metadata, false);
    }
    bool isBusy() const override { return m_service.state().isBusy; }
    CausedFailure progressFailure() const override
    {
        const TranscriptionState state = m_service.state();
        return {state.progressNote, state.progressNoteCause()};
    }
    bool lastJobFailed() const override { return m_service.state().lastJobFailed; }
    void setLastJobFailed(bool failed) override { m_service.setLastJobFailed(failed); }

private:
    TranscriptionService& m_service;
};

} // namespace qm
