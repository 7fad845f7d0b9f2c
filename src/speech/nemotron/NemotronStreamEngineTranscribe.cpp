// SPDX-License-Identifier: GPL-3.0-or-later
// Recognition of a whole recording by the streaming engine: its own manager,
// fed in chunk-sized slices under one use lease, from a buffer or from a
// file read a chunk at a time.
#include "speech/nemotron/NemotronStreamEngine.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioSampleLoaderError.h"
#include "speech/diarization/AudioStretch.h"
#include "speech/nemotron/NemotronModelPack.h"
#include "speech/nemotron/StreamingAsrBackend.h"
#include "speech/nemotron/internal/NemotronFailureText.h"

namespace qm {

namespace {

// Status texts reach the caller on the main thread, each in a task of its own.
void postStatus(const NemotronStreamEngine::Status& onStatus, std::function<QString()> text)
{
    if (!onStatus)
        return;
    postToMainThread([onStatus, text = std::move(text)] { onStatus(text()); });
}

// A recognition that failed: a stop stays a stop; anything else is logged
// and reported, and gives none.
std::optional<NemotronStreamEngine::Transcription> failedRecognition(const std::exception_ptr& failure,
                                                                     const NemotronStreamEngine::Status& onStatus)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (...) {
    }
    const QString description = nemotron::failureDescription(failure);
    QuillmarshLog::transcribe.error(u"Nemotron one-shot recognition failed: "_qs + description);
    postStatus(onStatus, [description] { return nemotron::streamingModelFailed(description); });
    return std::nullopt;
}

} // namespace

// One recognition of a whole recording: the shared models under one use
// lease and a manager of its own, fed chunk-sized slices in order.
class NemotronStreamEngine::Recognition {
public:
    Recognition(NemotronStreamEngine& engine, const std::optional<QString>& language, bool allowsDownload,
                Workload workload, const Status& onStatus, std::stop_token token)
        : m_engine(engine), m_language(language), m_allowsDownload(allowsDownload), m_workload(workload),
          m_onStatus(onStatus), m_token(std::move(token))
    {
    }
    ~Recognition() { close(); }
    Recognition(const Recognition&) = delete;
    Recognition& operator=(const Recognition&) = delete;

    // Loads the shared models and takes the use lease; false when the models
    // cannot be had. Throws CancellationError, or the lease's failure.
    bool open()
    {
        m_models = m_engine.loadSharedModels(m_allowsDownload, m_onStatus);
        if (!m_models)
            return false;
        throwIfCancelled(m_token);
        m_lease = m_engine.coordinator().acquireUse(LocalWorkerID(QString::fromLatin1(workerID)), m_workload, m_token);
        return true;
    }
    bool isOpen() const { return m_lease != nullptr; }

    // The next samples of the recording, in chunk-sized slices; a stop
    // request is honoured before every slice but the recording's first.
    void process(std::span<const float> samples)
    {
        ready();
        const auto chunk = std::size_t(NemotronModelPack::chunkSamples);
        for (std::size_t start = 0; start < samples.size(); start += chunk) {
            if (m_processed > 0)
                throwIfCancelled(m_token);
            const auto slice = samples.subspan(start, std::min(chunk, samples.size() - start));
            m_manager->process(slice, m_token);
            m_processed += std::int64_t(slice.size());
        }
    }

    Transcription finish()
    {
        ready();
        const QString text = m_manager->finish(m_token);
        return {text.trimmed(), m_manager->detectedLanguage(), m_processed};
    }

    // Lets go of the manager and gives the lease back, once.
    void close()
    {
        if (m_manager)
            std::exchange(m_manager, nullptr)->cleanup();
        if (m_lease)
            std::exchange(m_lease, nullptr)->release().wait();
    }

private:
    // The manager, made and set up before the first slice.
    void ready()
    {
        if (m_manager)
            return;
        m_manager = m_engine.backend().createManager();
        m_manager->loadModels(m_models);
        throwIfCancelled(m_token);
        m_manager->reset();
        throwIfCancelled(m_token);
        m_manager->setLanguage(m_language);
        throwIfCancelled(m_token);
        postStatus(m_onStatus, [] { return localized(u"Transcribing…"_qs); });
        throwIfCancelled(m_token);
    }

    NemotronStreamEngine& m_engine;
    const std::optional<QString> m_language;
    const bool m_allowsDownload;
    const Workload m_workload;
    const Status& m_onStatus;
    const std::stop_token m_token;
    Models m_models;
    std::shared_ptr<UseLease> m_lease;
    std::unique_ptr<StreamingAsrManager> m_manager;
    std::int64_t m_processed = 0;
};

std::optional<NemotronStreamEngine::Transcription>
NemotronStreamEngine::transcribe(std::span<const float> samples, const std::optional<QString>& language,
                                 bool allowsDownload, Workload workload, const Status& onStatus, std::stop_token token)
{
    Q_ASSERT_X(!isMainThread(), "NemotronStreamEngine::transcribe", "blocks: call it on a worker thread");
    throwIfCancelled(token);
    if (samples.empty())
        return Transcription{};
    Recognition recognition(*this, language, allowsDownload, workload, onStatus, token);
    if (!recognition.open())
        return std::nullopt;
    try {
        recognition.process(samples);
        Transcription result = recognition.finish();
        recognition.close();
        return result;
    } catch (...) {
        recognition.close();
        return failedRecognition(std::current_exception(), onStatus);
    }
}

std::optional<NemotronStreamEngine::Transcription>
NemotronStreamEngine::transcribeStreaming(const QString& audioPath, const std::optional<QString>& language,
                                          bool allowsDownload, Workload workload, const Status& onStatus,
                                          std::stop_token token)
{
    Q_ASSERT_X(!isMainThread(), "NemotronStreamEngine::transcribeStreaming", "blocks: call it on a worker thread");
    throwIfCancelled(token);
    Recognition recognition(*this, language, allowsDownload, workload, onStatus, token);
    // The file's reading stops with the caller's stop request, and when the
    // recognition cannot go on.
    std::stop_source reading;
    const std::stop_callback follow(token, [&] { reading.request_stop(); });
    std::exception_ptr failure;
    bool unavailable = false;
    AudioStretch held(std::size_t(NemotronModelPack::chunkSamples), [&](AudioStretch& stretch) {
        if (failure || unavailable)
            return;
        try {
            if (!recognition.isOpen() && !recognition.open()) {
                unavailable = true;
                reading.request_stop();
                return;
            }
            recognition.process(stretch.samples().first(std::size_t(NemotronModelPack::chunkSamples)));
            stretch.dropBefore(stretch.firstSample() + NemotronModelPack::chunkSamples);
        } catch (...) {
            failure = std::current_exception();
            reading.request_stop();
        }
    });
    try {
        streamAudioSamples(audioPath, held, reading.get_token());
    } catch (const AudioSampleLoaderError&) {
        recognition.close();
        throw;
    } catch (...) {
        // The caller's stop, or the recognition's own after a failure.
        if (!failure && !unavailable)
            failure = std::current_exception();
    }
    if (unavailable)
        return std::nullopt;
    // A failure before the lease was held leaves the engine as transcribe() does.
    if (failure && !recognition.isOpen())
        std::rethrow_exception(failure);
    if (!failure && !recognition.isOpen()) {
        if (held.samples().empty())
            return Transcription{};
        if (!recognition.open())
            return std::nullopt;
    }
    if (!failure) {
        try {
            recognition.process(held.samples());
            Transcription result = recognition.finish();
            recognition.close();
            return result;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    recognition.close();
    return failedRecognition(failure, onStatus);
}

} // namespace qm
