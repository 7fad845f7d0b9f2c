// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/AudioRecorder.h"

#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "platform/MicrophoneSource.h"
#include "services/capture/internal/SystemAudioConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace qm {

// What the server's thread shares with the main thread. `capture` numbers the
// captures: a block or a failure of an earlier one finds a newer number and is
// dropped. The converter has a lock of its own so that a drain never waits for
// a conversion. `onLevel` and `recording` belong to the main thread.
struct AudioRecorder::Shared {
    std::mutex lock;
    std::vector<float> buffer;
    std::uint64_t capture = 0;
    bool accepting = false;

    std::mutex convertLock;
    std::unique_ptr<SystemAudioConverter> converter;

    std::function<void(float)> onLevel;
    bool recording = false;
    // The source ended the capture by itself; guarded by `lock`.
    bool ended = false;
};

namespace {

// The block's samples and, in the same pass, its peak.
float copyWithPeak(const std::vector<float>& converted, std::vector<float>& into)
{
    float peak = 0;
    into.reserve(into.size() + converted.size());
    for (float sample : converted) {
        into.push_back(sample);
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

} // namespace

AudioRecorder::AudioRecorder(std::shared_ptr<MicrophoneSource> source)
    : m_source(std::move(source)), m_shared(std::make_shared<Shared>()), m_worker(std::make_shared<SerialWorkQueue>())
{
}

AudioRecorder::~AudioRecorder()
{
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->accepting = false;
    }
    // The last stop runs on the worker, which the posted item keeps alive.
    m_worker->post([worker = m_worker, source = m_source] { source->stop(); });
}

bool AudioRecorder::isRecording() const
{
    return m_shared->recording;
}

bool AudioRecorder::isCapturing() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->recording && !m_shared->ended;
}

void AudioRecorder::setOnLevel(std::function<void(float)> onLevel)
{
    m_shared->onLevel = std::move(onLevel);
}

void AudioRecorder::start(const QString& uid, StartFailed failed)
{
    if (m_shared->recording)
        return;
    std::uint64_t capture = 0;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->buffer.clear(); // keeps its storage
        capture = ++m_shared->capture;
        m_shared->accepting = true;
        m_shared->ended = false;
    }
    {
        // One converter per capture: a new input may have another format.
        std::lock_guard guard(m_shared->convertLock);
        m_shared->converter = std::make_unique<SystemAudioConverter>();
    }
    m_shared->recording = true;

    std::weak_ptr<Shared> weak = m_shared;
    MicrophoneSource::Callbacks callbacks;
    callbacks.buffer = [weak, capture](const float* data, int frames, MicrophoneSource::Format format) {
        const std::shared_ptr<Shared> shared = weak.lock();
        if (!shared)
            return;
        std::vector<float> converted;
        {
            std::lock_guard guard(shared->convertLock);
            converted = shared->converter->convert(data, frames, format);
        }
        if (converted.empty())
            return; // a block that cannot be converted is dropped
        float peak = 0;
        {
            std::lock_guard guard(shared->lock);
            if (!shared->accepting || shared->capture != capture)
                return;
            peak = copyWithPeak(converted, shared->buffer);
        }
        postToMainThread([weak, peak] {
            const std::shared_ptr<Shared> shared = weak.lock();
            if (shared && shared->onLevel)
                shared->onLevel(peak);
        });
    };
    // The input went away (unplugged, the server quit): the capture has ended,
    // its samples stay for the owner's next stop or drain.
    callbacks.stopped = [weak, capture](const QString&) {
        postToMainThread([weak, capture] {
            const std::shared_ptr<Shared> shared = weak.lock();
            if (!shared)
                return;
            std::lock_guard guard(shared->lock);
            if (shared->capture == capture)
                shared->ended = true;
        });
    };
    m_worker->post([source = m_source, uid, callbacks, weak, capture, failed] {
        try {
            source->start(uid, callbacks);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            postToMainThread([weak, capture, failed, failure] {
                const std::shared_ptr<Shared> shared = weak.lock();
                if (!shared)
                    return; // the recorder is gone
                {
                    std::lock_guard guard(shared->lock);
                    if (shared->capture != capture || !shared->accepting)
                        return; // stopped or started again meanwhile
                    shared->accepting = false;
                }
                shared->recording = false;
                if (failed)
                    failed(failure);
            });
        }
    });
}

std::vector<float> AudioRecorder::stop()
{
    if (!m_shared->recording)
        return {};
    m_shared->recording = false;
    std::vector<float> samples;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->accepting = false;
        samples = m_shared->buffer;
    }
    m_worker->post([source = m_source] { source->stop(); });
    return samples;
}

std::vector<float> AudioRecorder::drainSamples()
{
    std::lock_guard guard(m_shared->lock);
    std::vector<float> samples = m_shared->buffer;
    m_shared->buffer.clear(); // keeps its storage
    return samples;
}

} // namespace qm
