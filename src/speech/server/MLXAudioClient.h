// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/MLXAudioModelHandle.h"
#include "speech/server/MLXAudioServerStatus.h"
#include "speech/server/QwenTTSSynthesisRequest.h"
#include "speech/server/SpeechModelPackManifest.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;
class SpeechPackDirectoryLookup;
class SpeechServerAccess;
class SpeechTelemetry;
class UserDefaults;

// How the rest of the application uses the local speech server for work: is it
// ready with a pinned model, and transcription and speech requests. It keeps
// no state: every call reads the settings, looks the pack up and asks the
// server again. It never starts, stops or configures the server; a speech
// request takes a use lease from the server's owner, and an adopted server
// that stops answering is handed back to the owner to forget.
//
// Every call blocks on disk and network: call it from a worker thread. A stop
// of `token` cancels the exchange in progress (CancellationError).
class MLXAudioClient {
public:
    struct Dependencies {
        const UserDefaults& defaults;
        const HttpClient& http;
        const SpeechPackDirectoryLookup& packs;
        SpeechServerAccess& server;
        SpeechTelemetry& telemetry;
    };

    static constexpr const char* speechEngineName = "speech.qwen";
    static constexpr const char* voiceEngineName = "voice.qwen";

    explicit MLXAudioClient(Dependencies dependencies);

    // Readiness for the voice-clone model; records nothing.
    MLXAudioServerStatus status(std::stop_token token = {}) const;
    // Readiness for the selected recognition model; recorded as "speech.qwen".
    MLXAudioServerStatus speechStatus(std::stop_token token = {}) const;
    // Readiness for the selected preset-voice model; recorded as "voice.qwen".
    MLXAudioServerStatus voiceStatus(std::stop_token token = {}) const;
    std::optional<MLXAudioModelHandle> readySpeechModel(std::stop_token token = {}) const;
    // For the model of the request's purpose (nothing else of it is read).
    std::optional<MLXAudioModelHandle> readyVoiceModel(const QwenTTSSynthesisRequest& request,
                                                       std::stop_token token = {}) const;

    // The recognised text, trimmed and not empty. The caller holds the use
    // lease. Throws MLXAudioClientError, file errors or HttpError.
    QString transcribe(const QString& audioPath, const std::optional<QString>& language,
                       const MLXAudioModelHandle& model, std::stop_token token = {}) const;
    // The WAV bytes of `text` spoken. Holds a use lease for the request and has
    // given it back before returning or throwing. Throws MLXAudioClientError,
    // the pack lookup's or the lease's error, or HttpError (after which an
    // adopted server is forgotten).
    QByteArray synthesize(const QString& text, const std::optional<QString>& language,
                          const MLXAudioModelHandle& model, const QwenTTSSynthesisRequest& request,
                          bool voiceCloneConsent, std::stop_token token = {}) const;

    // The model selection: "quality" picks the large recognition model,
    // "studio" the large preset-voice model; any other value the small one.
    static const SpeechModelPackManifest::Artifact& recognitionArtifact(const QString& asrMode);
    static const SpeechModelPackManifest::Artifact& presetVoiceArtifact(const QString& ttsMode);
    static const SpeechModelPackManifest::Artifact& artifactFor(const QwenTTSSynthesisRequest::Purpose& purpose);

    // The speech request's JSON object, after its checks; throws
    // MLXAudioClientError (consent, invalid request) when they fail.
    static QByteArray speechRequestBody(const QString& text, const std::optional<QString>& language,
                                        const MLXAudioModelHandle& model, const QwenTTSSynthesisRequest& request,
                                        bool voiceCloneConsent);

private:
    MLXAudioServerStatus readiness(const SpeechModelPackManifest::Artifact& artifact, const char* engineName,
                                   std::stop_token token) const;
    MLXAudioServerStatus probeModels(const QString& packDirectory, const QString& repository,
                                     std::stop_token token) const;
    void forgetUnreachableServer() const;
    void reportEngineStatus(const char* engineName, const MLXAudioServerStatus& status) const;
    QByteArray sendSpeech(const QByteArray& body, const MLXAudioModelHandle& model, std::stop_token token) const;

    Dependencies m_deps;
};

} // namespace qm
