// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/SharedSampleSpeechEngines.h"

#include "base/Clock.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "resources/UseLease.h"
#include "services/transcription/GigaAMEngineRecognizer.h"
#include "services/transcription/SpeechServerUpload.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/system/AppleSpeechEngine.h"

#include <QLocale>

namespace qm {


GigaAMRecognizer& SharedSampleSpeechEngines::gigaAM()
{
    // Made on first use: the engine is created only when a call needs it.
    static GigaAMEngineRecognizer recognizer(GigaAMEngine::russian());
    return recognizer;
}

bool SharedSampleSpeechEngines::streamingModelsLoaded()
{
    return NemotronStreamEngine::shared().hasSharedModels();
}

std::optional<SampleSpeechEngines::StreamingText> SharedSampleSpeechEngines::transcribeStreaming(
    std::span<const float> samples, const std::optional<QString>& language, Workload workload, const Status& status,
    std::stop_token token)
{
    const auto result = NemotronStreamEngine::shared().transcribe(samples, language, false, workload, status, token);
    if (!result)
        return std::nullopt;
    return StreamingText{result->text, result->language};
}

bool SharedSampleSpeechEngines::fastEngineSupports(const std::optional<QString>& language)
{
    return ParakeetEngine::supportsLanguage(language);
}

std::optional<QString> SharedSampleSpeechEngines::transcribeFast(std::span<const float> samples,
                                                                 const std::optional<QString>& language,
                                                                 Workload workload, std::stop_token token)
{
    return ParakeetEngine::shared().transcribe(samples, language, workload, token);
}

std::optional<MLXAudioModelHandle> SharedSampleSpeechEngines::readyServerModel(std::stop_token token)
{
    return sharedSpeechServerClient().readySpeechModel(token);
}

QString SharedSampleSpeechEngines::transcribeOnServer(const QString& wavPath,
                                                      const std::optional<QString>& languageName,
                                                      const MLXAudioModelHandle& model, std::stop_token token)
{
    // Live audio always asks for the live workload, whoever recorded it.
    return transcribeOnSpeechServer(wavPath, languageName, model, Workload::interactiveSpeech, std::move(token));
}

SampleSpeechEngines::SystemText SharedSampleSpeechEngines::transcribeWithSystemEngine(
    const QString& wavPath, const std::optional<QString>& language, std::stop_token token)
{
    AppleSpeechEngine::Transcription result = AppleSpeechEngine::shared().transcribe(wavPath, language, {}, token);
    return SystemText{result.text, std::move(result.segments)};
}

} // namespace qm
