// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/SpeechServerUpload.h"

#include "platform/http/HttpError.h"
#include "resources/UseLease.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/QwenSpeechSidecarManager.h"

namespace qm {

// Runs each upload inside a use lease: the manager grants the lease, the client sends the audio,
// and the lease is released and waited for on success and on failure alike. The client and the
// manager are reached through the stored callables at the point of use, so this constructor calls
// neither.
SpeechServerUpload::SpeechServerUpload(ClientAccess client, ManagerAccess manager)
    : m_client(std::move(client)), m_manager(std::move(manager))
{
}

std::optional<MLXAudioModelHandle> SpeechServerUpload::readySpeechModel(std::stop_token token) const
{
    return m_client().readySpeechModel(std::move(token));
}

QString SpeechServerUpload::transcribe(const QString& audioPath, const std::optional<QString>& language,
                                       const MLXAudioModelHandle& model, LocalComputeCoordinator::Workload workload,
                                       std::stop_token token) const
{
    const std::shared_ptr<UseLease> lease = m_manager().acquireUse(model.server, workload, token);
    try {
        QString text = m_client().transcribe(audioPath, language, model, token);
        lease->release().wait();
        return text;
    } catch (const HttpError&) {
        lease->release().wait();
        // The lease is already back at this point, so this upload no longer holds the server when
        // the manager is told to let go of it.
        m_manager().releaseExternalServer(model.server);
        throw;
    } catch (...) {
        // Other exceptions leave the server with the manager and pass on unchanged.
        lease->release().wait();
        throw;
    }
}

} // namespace qm
