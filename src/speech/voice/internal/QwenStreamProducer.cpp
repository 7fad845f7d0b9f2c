// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/internal/QwenStreamProducer.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/settings/SettingsKeys.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/internal/SpeechErrorText.h"
#include "speech/voice/internal/QwenStreamSink.h"

namespace qm {

// Runs one stream's synthesis on its own thread, which starts inside this constructor. The worker
// checks the voice model, then takes the chunks in order, waiting before each until playback is
// close enough. Results go to the sink through the main thread, tagged with the run number. The
// play index is the state both threads change, so it is guarded by the mutex.
QwenStreamProducer::QwenStreamProducer(Job job, QPointer<QObject> guard, QwenStreamSink* sink)
    : m_job(std::move(job)), m_guard(std::move(guard)), m_sink(sink),
      m_thread([this](std::stop_token token) { produce(token); })
{
}

// The thread is the last member and so is destroyed first: it requests a stop and joins while the
// mutex and job still exist.
QwenStreamProducer::~QwenStreamProducer() = default;

void QwenStreamProducer::setPlayIndex(int index)
{
    {
        std::lock_guard lock(m_mutex);
        m_playIndex = index;
    }
    m_moved.notify_all();
}

void QwenStreamProducer::post(std::function<void(QwenStreamSink&)> delivery) const
{
    // The guard is tested when the delivery runs, not when it is posted, so one still queued when
    // the guarded object dies is dropped.
    postToMainThread([guard = m_guard, sink = m_sink, delivery = std::move(delivery)] {
        if (guard)
            delivery(*sink);
    });
}

void QwenStreamProducer::produce(std::stop_token token)
{
    std::optional<MLXAudioModelHandle> model;
    try {
        if (m_job.client)
            model = m_job.client->readyVoiceModel(m_job.request, token);
    } catch (...) {
        // Readiness never fails: anything that goes wrong means "not ready".
    }
    if (!token.stop_requested()) {
        post([run = m_job.run, model](QwenStreamSink& sink) { sink.voiceModelChecked(run, model); });
        if (model && m_job.packEnabled)
            synthesizeChunks(*model, token);
    }
    // Set on each path, including cancellation and no model; deliveries already posted may still
    // be waiting on the main thread.
    m_ended = true;
}

void QwenStreamProducer::synthesizeChunks(const MLXAudioModelHandle& model, std::stop_token token)
{
    for (int index = 0; index < m_job.chunks.size(); ++index) {
        if (!waitForTurn(index, token))
            return;
        try {
            // The consent is read again for every chunk: the user may withdraw it mid-stream.
            const bool consent = SettingsKeys::qwenVoiceCloneConsent.read(*m_job.defaults);
            const QByteArray wav = m_job.client->synthesize(m_job.chunks[index], m_job.languageName, model,
                                                            m_job.request, consent, token);
            // A stop may arrive while the request is finishing; its audio is then dropped.
            if (token.stop_requested())
                return;
            post([run = m_job.run, index, wav](QwenStreamSink& sink) { sink.chunkSynthesized(run, index, wav); });
        } catch (const CancellationError&) {
            return;
        } catch (...) {
            // A request broken off by a stop may surface as an ordinary error, which must not be
            // reported as a failed chunk.
            if (token.stop_requested())
                return;
            post([run = m_job.run, index, description = speechErrorText(std::current_exception())](
                     QwenStreamSink& sink) { sink.chunkFailed(run, index, description); });
            return;
        }
    }
}

bool QwenStreamProducer::waitForTurn(int index, std::stop_token token)
{
    std::unique_lock lock(m_mutex);
    // With a prefetch of 3 and play index 0, chunks 0 to 2 pass and chunk 3 waits for index 1. A
    // stop also ends the wait, which then returns the condition's current value.
    return m_moved.wait(lock, token, [&] { return index < m_playIndex + m_job.prefetch; });
}

} // namespace qm
