// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/SpeechServerUpload.h"

#include "base/Clock.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "resources/UseLease.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/server/SpeechTelemetry.h"

namespace qm {

const MLXAudioClient& sharedSpeechServerClient()
{
    static MLXAudioClient client(MLXAudioClient::Dependencies{UserDefaults::standard(), HttpClient::shared(),
                                                              QwenSpeechPackLookup::shared(),
                                                              QwenSpeechSidecarManager::shared(),
                                                              SpeechTelemetry::shared()});
    return client;
}

QString transcribeOnSpeechServer(const QString& audioPath, const std::optional<QString>& language,
                                 const MLXAudioModelHandle& model, LocalComputeCoordinator::Workload workload,
                                 std::stop_token token)
{
    QwenSpeechSidecarManager& manager = QwenSpeechSidecarManager::shared();
    const std::shared_ptr<UseLease> lease = manager.acquireUse(model.server, workload, token);
    try {
        QString text = sharedSpeechServerClient().transcribe(audioPath, language, model, token);
        lease->release().wait();
        return text;
    } catch (const HttpError&) {
        lease->release().wait();
        manager.releaseExternalServer(model.server);
        throw;
    } catch (...) {
        lease->release().wait();
        throw;
    }
}

} // namespace qm
