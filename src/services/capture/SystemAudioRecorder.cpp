// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/SystemAudioRecorder.h"

#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "core/Localization.h"
#include "platform/SystemAudioError.h"
#include "services/capture/internal/SampleChunkBuffer.h"
#include "services/capture/internal/SystemAudioConverter.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qm {

// What the source's thread shares with the main thread. The converter is used
// only from buffer callbacks, which the source delivers one at a time; the
// samples are taken from the main thread (stop) or any thread (listen mode).
struct SystemAudioRecorder::Capture {
    explicit Capture(std::size_t cap) : samples(cap) {}

    std::mutex convertLock;
    SystemAudioConverter converter;

    std::mutex samplesLock;
    SampleChunkBuffer samples;
    bool capReported = false;
};

namespace {

float peakOf(const std::vector<float>& samples)
{
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

} // namespace

SystemAudioRecorder::SystemAudioRecorder(std::shared_ptr<SystemAudioSource> source, std::size_t sampleCap,
                                         QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_capture(std::make_shared<Capture>(sampleCap)),
      m_worker(std::make_shared<SerialWorkQueue>())
{
}

SystemAudioRecorder::~SystemAudioRecorder()
{
    // The last stop runs on the worker, which the posted item keeps alive, so
    // the main thread does not wait for the sound server.
    m_worker->post([worker = m_worker, source = m_source] { source->stop(); });
}

SystemAudioSource::Callbacks SystemAudioRecorder::makeCallbacks()
{
    QPointer<SystemAudioRecorder> self(this);
    SystemAudioSource::Callbacks callbacks;
    callbacks.buffer = [self, capture = m_capture](const float* data, int frames, SystemAudioSource::Format format) {
        std::vector<float> converted;
        {
            std::lock_guard lock(capture->convertLock);
            converted = capture->converter.convert(data, frames, format);
        }
        if (converted.empty())
            return;
        const float peak = peakOf(converted);
        bool reachedCap = false;
        {
            std::lock_guard lock(capture->samplesLock);
            if (capture->samples.append(converted) && !capture->capReported)
                reachedCap = capture->capReported = true;
        }
        postToMainThread([self, peak, reachedCap] {
            if (!self)
                return;
            self->setLevel(peak);
            if (reachedCap)
                emit self->sampleCapReached();
        });
    };
    callbacks.stopped = [self](const QString& description) {
        // The source's words, read for a cause once, as they arrive.
        postToMainThread([self, failure = causedFailureOfWords(description)] {
            if (!self)
                return;
            self->setLastError(failure);
            self->setRecording(false);
        });
    };
    return callbacks;
}

void SystemAudioRecorder::start(const std::optional<QStringList>& appIDs, StartDone done)
{
    setLastError({});
    {
        std::lock_guard lock(m_capture->samplesLock);
        m_capture->capReported = false;
    }
    QPointer<SystemAudioRecorder> self(this);
    m_worker->post([self, source = m_source, appIDs, callbacks = makeCallbacks(), done = std::move(done)] {
        std::exception_ptr failure;
        try {
            // An empty list names no program: it never means the whole system.
            if (appIDs && appIDs->isEmpty())
                throw SystemAudioError::targetAppNotRunningError();
            source->start(appIDs, callbacks);
        } catch (...) {
            failure = std::current_exception();
        }
        postToMainThread([self, failure, done] {
            if (self)
                self->finishStart(failure, done);
        });
    });
}

void SystemAudioRecorder::finishStart(std::exception_ptr failure, const StartDone& done)
{
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const SystemAudioError& error) {
            // Without the sound server there is nothing to record from: the
            // one failure the recorder explains itself.
            if (error.code() == SystemAudioError::soundServerUnreachable)
                setLastError({localized(QStringLiteral("The sound server is not running, so system audio cannot be recorded.")),
                              FailureCause::noSoundServer});
        } catch (...) {
        }
    } else {
        setRecording(true);
    }
    if (done)
        done(failure);
}

void SystemAudioRecorder::stop(StopDone done)
{
    QPointer<SystemAudioRecorder> self(this);
    m_worker->post([self, source = m_source, done = std::move(done)] {
        source->stop();
        postToMainThread([self, done] {
            if (!self)
                return;
            self->setRecording(false);
            if (done)
                done(self->takeSamples());
        });
    });
}

std::vector<float> SystemAudioRecorder::takeSamples()
{
    std::lock_guard lock(m_capture->samplesLock);
    return m_capture->samples.takeAll();
}

void SystemAudioRecorder::setRecording(bool recording)
{
    if (m_isRecording == recording)
        return;
    m_isRecording = recording;
    emit isRecordingChanged();
}

void SystemAudioRecorder::setLastError(const CausedFailure& failure)
{
    if (m_lastFailure == failure)
        return;
    m_lastFailure = failure;
    emit lastErrorChanged();
}

void SystemAudioRecorder::setLevel(float level)
{
    if (m_level == level)
        return;
    m_level = level;
    emit levelChanged();
}

} // namespace qm
