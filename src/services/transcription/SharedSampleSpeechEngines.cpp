// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/SharedSampleSpeechEngines.h"

#include "services/transcription/GigaAMEngineRecognizer.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/system/AppleSpeechEngine.h"

namespace qm {

// Forwards each request for recorded samples to the engine that serves it and reshapes the answers
// into the types the caller's interface uses. The streaming, fast and system engines are borrowed
// by reference, and the server upload is kept by value. The GigaAM recogniser is the exception: it
// is a static made inside its accessor, not passed in.
SharedSampleSpeechEngines::SharedSampleSpeechEngines(NemotronStreamEngine& streaming, ParakeetEngine& fast,
                                                     AppleSpeechEngine& system, SpeechServerUpload server)
    : m_streaming(streaming), m_fast(fast), m_system(system), m_server(server)
{
}

// The static is shared by all instances of this class. C++ initialises it once even when first
// calls arrive together, and the reference stays valid after this object is gone.
GigaAMRecognizer& SharedSampleSpeechEngines::gigaAM()
{
    // Made on first use: the engine is created only when a call needs it.
    static GigaAMEngineRecognizer recognizer(GigaAMEngine::russian());
    return recognizer;
}

bool SharedSampleSpeechEngines::streamingModelsLoaded()
{
    return m_streaming.hasSharedModels();
}

// Status notes go straight from the engine to the caller's callback while the engine runs.
std::optional<SampleSpeechEngines::StreamingText> SharedSampleSpeechEngines::transcribeStreaming(
    std::span<const float> samples, const std::optional<QString>& language, Workload workload, const Status& status,
    std::stop_token token)
{
    const auto result = m_streaming.transcribe(samples, language, false, workload, status, token);
    // A missing result stays missing, which the caller treats differently from a result with blank
    // text.
    if (!result)
        return std::nullopt;
    return StreamingText{result->text, result->language};
}

// Asks the class and not the instance, so the answer doesn't depend on whether a model is loaded
// in this engine.
bool SharedSampleSpeechEngines::fastEngineSupports(const std::optional<QString>& language)
{
    return ParakeetEngine::supportsLanguage(language);
}

std::optional<QString> SharedSampleSpeechEngines::transcribeFast(std::span<const float> samples,
                                                                 const std::optional<QString>& language,
                                                                 Workload workload, std::stop_token token)
{
    return m_fast.transcribe(samples, language, workload, token);
}

// An empty optional means that no model is ready. A handle from here is what the server
// transcription expects to be given.
std::optional<MLXAudioModelHandle> SharedSampleSpeechEngines::readyServerModel(std::stop_token token)
{
    return m_server.readySpeechModel(std::move(token));
}

QString SharedSampleSpeechEngines::transcribeOnServer(const QString& wavPath,
                                                      const std::optional<QString>& languageName,
                                                      const MLXAudioModelHandle& model, std::stop_token token)
{
    // Live audio always asks for the live workload, whoever recorded it.
    return m_server.transcribe(wavPath, languageName, model, Workload::interactiveSpeech, std::move(token));
}

SampleSpeechEngines::SystemText SharedSampleSpeechEngines::transcribeWithSystemEngine(
    const QString& wavPath, const std::optional<QString>& language, Workload workload, std::stop_token token,
    std::shared_ptr<LiveSpeechSession> session)
{
    // Kept as a local that isn't const, so that its segments can be moved out below without a
    // copy.
    AppleSpeechEngine::Transcription result =
        m_system.transcribe(wavPath, language, {}, std::move(token), workload, std::move(session));
    return SystemText{result.text, std::move(result.segments), result.localeIdentifier};
}

} // namespace qm
