// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MicrophoneSource.h"
#include "platform/SystemAudioError.h"

#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace qm::test {

// A sound server's microphones in memory: the test lists the inputs, names
// the default, decides whether a start fails and delivers the buffers itself
// (on its own thread, standing in for the server's). A start resolves the uid
// the way the real one does: an input by that name, else the default.
class FakeMicrophoneSource final : public MicrophoneSource {
public:
    void start(const QString& uid, Callbacks callbacks) override
    {
        std::lock_guard lock(m_mutex);
        ++startCount;
        requestedUids.push_back(uid);
        if (failure)
            throw *failure;
        recordingFrom = defaultUid;
        for (const AudioInputDevice& device : devices)
            if (!uid.isEmpty() && device.uid == uid)
                recordingFrom = uid;
        m_callbacks = std::move(callbacks);
        m_running = true;
    }

    void stop() override
    {
        std::lock_guard lock(m_mutex);
        ++stopCount;
        m_running = false;
        m_callbacks = {};
    }

    QList<AudioInputDevice> inputs() override
    {
        std::lock_guard lock(m_mutex);
        return devices;
    }

    std::optional<AudioInputDevice> defaultInput() override
    {
        std::lock_guard lock(m_mutex);
        for (const AudioInputDevice& device : devices)
            if (device.uid == defaultUid)
                return device;
        return std::nullopt;
    }

    bool isRunning() const
    {
        std::lock_guard lock(m_mutex);
        return m_running;
    }

    int starts() const
    {
        std::lock_guard lock(m_mutex);
        return startCount;
    }

    int stops() const
    {
        std::lock_guard lock(m_mutex);
        return stopCount;
    }

    QString source() const
    {
        std::lock_guard lock(m_mutex);
        return recordingFrom;
    }

    // The input goes away, as an unplugged device does.
    void stopUnexpectedly()
    {
        Callbacks callbacks;
        {
            std::lock_guard lock(m_mutex);
            callbacks = m_callbacks;
            m_running = false;
        }
        if (callbacks.stopped)
            callbacks.stopped(QStringLiteral("The device went away."));
    }

    // `seconds` of a 250 Hz sine of `peak` amplitude, in blocks of `blockFrames`.
    void deliverTone(double seconds, Format format, float peak, int blockFrames = 4096)
    {
        const auto total = static_cast<long>(std::lround(seconds * format.sampleRate));
        std::vector<float> data;
        for (long start = 0; start < total; start += blockFrames) {
            const int frames = static_cast<int>(std::min<long>(blockFrames, total - start));
            data.assign(static_cast<std::size_t>(frames * format.channels), 0.0f);
            for (int f = 0; f < frames; ++f) {
                const double t = double(start + f) / format.sampleRate;
                const auto value = static_cast<float>(peak * std::sin(2 * M_PI * 250 * t));
                for (int c = 0; c < format.channels; ++c)
                    data[static_cast<std::size_t>(f * format.channels + c)] = value;
            }
            Callbacks callbacks;
            {
                std::lock_guard lock(m_mutex);
                callbacks = m_callbacks;
            }
            if (callbacks.buffer)
                callbacks.buffer(data.data(), frames, format);
        }
    }

    // Test-owned; set before the recorder runs.
    QList<AudioInputDevice> devices;
    QString defaultUid;
    std::optional<SystemAudioError> failure;
    std::vector<QString> requestedUids;

private:
    mutable std::mutex m_mutex;
    Callbacks m_callbacks;
    QString recordingFrom;
    bool m_running = false;
    int startCount = 0;
    int stopCount = 0;
};

} // namespace qm::test
