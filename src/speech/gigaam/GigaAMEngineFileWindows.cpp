// SPDX-License-Identifier: GPL-3.0-or-later
// The CTC engine's file entry: the recording read from the file a window at a
// time, each window recognised as soon as the next sample past it arrives, so
// the engine holds one window (24 s) whatever the length of the file.
#include "speech/gigaam/GigaAMEngine.h"

#include "base/CancellationError.h"
#include "core/QuillmarshLog.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioSampleLoaderError.h"
#include "speech/diarization/AudioStretch.h"
#include "speech/gigaam/CTCChunkJoin.h"
#include "speech/gigaam/LogMelFrontEnd.h"
#include "speech/gigaam/internal/GigaAMFailureText.h"

namespace qm {

// One file run. The model and the use lease are taken when the first window
// is held (or, for a file shorter than a window, at its end), in the order
// transcribe() takes them.
class GigaAMEngine::FileWindows {
public:
    FileWindows(GigaAMEngine& engine, bool allowsDownload, Workload workload, const Progress& progress,
                std::stop_token token)
        : m_engine(engine), m_allowsDownload(allowsDownload), m_workload(workload), m_progress(progress),
          m_token(std::move(token)), m_follow(m_token, [this] { m_reading.request_stop(); }),
          m_join(overlapWordLimit)
    {
    }

    std::optional<CTCTranscript> run(const QString& audioPath)
    {
        // A window is recognised only once a sample past it is held: then it
        // is known not to be the last, which may be shorter.
        AudioStretch held(std::size_t(chunkWindow + 1), [this](AudioStretch& stretch) { recognizeWindow(stretch); });
        read(audioPath, held);
        std::optional<CTCTranscript> result;
        if (!m_refused && !m_failure) {
            try {
                result = finish(held.samples(), held.firstSample());
            } catch (...) {
                m_failure = std::current_exception();
            }
        }
        releaseLease();
        if (m_failure && m_lease)
            report();
        return m_failure ? std::nullopt : result;
    }

private:
    void read(const QString& audioPath, AudioStretch& held)
    {
        try {
            streamAudioSamples(audioPath, held, m_reading.get_token(),
                               [this](double seconds) { m_statedSamples = seconds * LogMelFrontEnd::sampleRate; });
        } catch (const AudioSampleLoaderError&) {
            releaseLease();
            throw;
        } catch (...) {
            // The caller's stop, or the run's own after a failed window.
            if (!m_failure && !m_refused)
                m_failure = std::current_exception();
        }
    }

    // Loads the model and takes the use lease; false (and nothing more read)
    // when the model is not loaded or the lease is refused.
    bool begin()
    {
        if (!m_engine.ensureLoaded(m_allowsDownload, m_progress) || !(m_model = m_engine.loadedModel())) {
            m_refused = true;
            return false;
        }
        return true;
    }

    bool takeLease()
    {
        try {
            m_lease = m_engine.registry().coordinator().acquireUse(LocalWorkerID(m_engine.m_spec.workerID), m_workload,
                                                                   m_token);
        } catch (...) {
            m_refused = true;
            return false;
        }
        m_progress(m_engine.recognizingText());
        return true;
    }

    void recognizeWindow(AudioStretch& held)
    {
        if (m_refused || m_failure)
            return;
        if (!m_lease && !(begin() && takeLease())) {
            m_reading.request_stop();
            return;
        }
        try {
            throwIfCancelled(m_token);
            recognizeChunk(held.samples().first(std::size_t(chunkWindow)), held.firstSample(), false);
            held.dropBefore(held.firstSample() + chunkStep);
        } catch (...) {
            m_failure = std::current_exception();
            m_reading.request_stop();
        }
    }

    void recognizeChunk(std::span<const float> chunk, std::int64_t start, bool last)
    {
        const qsizetype chunks = last ? m_chunks + 1 : std::max(m_chunks + 1, chunkCount(m_statedSamples));
        m_progress(m_engine.recognizingText() + u' ' + QString::number(m_chunks + 1) + u'/'
                   + QString::number(chunks));
        m_join.add(m_engine.runOnce(*m_model, chunk), qsizetype(start));
        ++m_chunks;
    }

    // What is held at the end of the file: the whole recording when it fits
    // one window, else the last chunk (always longer than the overlap).
    std::optional<CTCTranscript> finish(std::span<const float> rest, std::int64_t start)
    {
        if (!m_lease) {
            if (!begin())
                return std::nullopt;
            if (qsizetype(rest.size()) < minimumSamples)
                return CTCTranscript{};
            if (!takeLease())
                return std::nullopt;
        }
        if (m_chunks == 0 && !m_engine.m_spec.mode)
            return m_engine.runOnce(*m_model, rest);
        throwIfCancelled(m_token);
        recognizeChunk(rest, start, true);
        return m_join.result();
    }

    void releaseLease()
    {
        if (m_lease && !m_released) {
            m_released = true;
            m_lease->release().wait();
        }
    }

    void report() const
    {
        const QString description = gigaam::failureDescription(m_failure);
        m_progress(u"GigaAM error: "_qs + description);
        QuillmarshLog::transcribe.error(u"GigaAM transcribe failed: "_qs + description);
    }

    GigaAMEngine& m_engine;
    const bool m_allowsDownload;
    const Workload m_workload;
    const Progress& m_progress;
    const std::stop_token m_token;
    std::stop_source m_reading;
    const std::stop_callback<std::function<void()>> m_follow;
    CTCChunkJoin m_join;
    std::shared_ptr<const LoadedModel> m_model;
    std::shared_ptr<UseLease> m_lease;
    bool m_released = false;
    bool m_refused = false; // no model or no lease: the run gives none, silently
    std::exception_ptr m_failure;
    double m_statedSamples = 0;
    qsizetype m_chunks = 0; // chunks recognised so far
};

std::optional<CTCTranscript> GigaAMEngine::transcribeFile(const QString& audioPath, bool allowsDownload,
                                                          Workload workload, const Progress& progress,
                                                          std::stop_token token)
{
    return FileWindows(*this, allowsDownload, workload, progress, std::move(token)).run(audioPath);
}

} // namespace qm
