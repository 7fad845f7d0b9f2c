// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SystemAudioError.h"
#include "platform/SystemAudioSource.h"

#include <QStringList>

#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace qm::test {

// A sound server in memory: the test lists its clients, decides whether a
// start fails, and delivers buffers and unexpected stops itself (on the test's
// thread, standing in for the server's).
class FakeSystemAudioSource final : public SystemAudioSource {
public:
    // The attempt and its app list are noted before anything can throw, so a test can also inspect
    // a refused start. The callbacks and the running state change only when the start succeeds.
    void start(const std::optional<QStringList>& appIDs, Callbacks callbacks) override
    {
        std::lock_guard lock(m_mutex);
        ++startCount;
        lastAppIDs = appIDs;
        // Stays set after the throw, so later starts fail as well until the test resets it.
        if (failure)
            throw *failure;
        // No list at all means no check. An empty list matches no client and is therefore refused.
        if (appIDs && !anyClientMatches(*appIDs))
            throw SystemAudioError::targetAppNotRunningError();
        m_callbacks = std::move(callbacks);
        m_running = true;
    }

    // Dropping the callbacks turns later deliver() calls into no-ops. The count rises even if
    // nothing was running.
    void stop() override
    {
        std::lock_guard lock(m_mutex);
        ++stopCount;
        m_running = false;
        m_callbacks = {};
    }

    QList<SystemAudioClient> clients() const override
    {
        std::lock_guard lock(m_mutex);
        return m_clients;
    }

    void watchClients(std::function<void()> changed) override { m_changed = std::move(changed); }

    // Replaces the clients and reports the change as the server would.
    void setClients(const QList<SystemAudioClient>& clients)
    {
        {
            // The lock must be gone before m_changed runs: a callback that asks for clients()
            // takes the same mutex, which is not recursive, and would block itself.
            std::lock_guard lock(m_mutex);
            m_clients = clients;
        }
        if (m_changed)
            m_changed();
    }

    bool isRunning() const
    {
        std::lock_guard lock(m_mutex);
        return m_running;
    }

    // `seconds` of a sine of `peak` amplitude at `format`, in buffers of 10 ms.
    void deliverTone(double seconds, Format format, float peak)
    {
        // 10 ms of frames: 480 at 48000 Hz, 441 at 44100 Hz.
        const int framesPerBuffer = format.sampleRate / 100;
        // Rounded because the product can fall just short of a whole number: 0.29 * 100 is
        // slightly under 29 in floating point, and cutting it off would lose a buffer.
        const auto buffers = static_cast<int>(std::lround(seconds * 100));
        std::vector<float> data(static_cast<std::size_t>(framesPerBuffer * format.channels));
        for (int b = 0; b < buffers; ++b) {
            for (int f = 0; f < framesPerBuffer; ++f) {
                // Time counts on across buffers, so the wave has no break between them. At 48000
                // Hz the second buffer starts at frame 480, which is 0.01 s. That is two and a
                // half periods of the 250 Hz tone, so starting each buffer at zero would break the
                // wave.
                const double t = double(b * framesPerBuffer + f) / format.sampleRate;
                const auto value = static_cast<float>(peak * std::sin(2 * M_PI * 250 * t));
                // Channels are interleaved and carry the same value: frame 3 of a stereo buffer
                // fills places 6 and 7.
                for (int c = 0; c < format.channels; ++c)
                    data[static_cast<std::size_t>(f * format.channels + c)] = value;
            }
            deliver(data.data(), framesPerBuffer, format);
        }
    }

    void deliver(const float* data, int frames, Format format)
    {
        // Works on a copy so that the callback runs without the lock and may itself call stop() or
        // isRunning().
        Callbacks callbacks = currentCallbacks();
        if (callbacks.buffer)
            callbacks.buffer(data, frames, format);
    }

    void stopUnexpectedly(const QString& description)
    {
        // The running state is cleared before the report, so isRunning() is already false inside
        // the callback. The stored callbacks stay until stop() or the next successful start, and
        // stopCount does not change.
        Callbacks callbacks = currentCallbacks();
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
        }
        if (callbacks.stopped)
            callbacks.stopped(description);
    }

    std::optional<SystemAudioError> failure;
    std::optional<QStringList> lastAppIDs;
    int startCount = 0;
    int stopCount = 0;

private:
    Callbacks currentCallbacks() const
    {
        std::lock_guard lock(m_mutex);
        return m_callbacks;
    }

    // start() calls this with m_mutex held, so it must not lock again. A client without an app ID
    // never matches, even if the list holds an empty string.
    bool anyClientMatches(const QStringList& appIDs) const
    {
        for (const SystemAudioClient& client : m_clients)
            if (!client.appID.isEmpty() && appIDs.contains(client.appID, Qt::CaseSensitive))
                return true;
        return false;
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    Callbacks m_callbacks;
    QList<SystemAudioClient> m_clients;
    std::function<void()> m_changed;
    bool m_running = false;
};

} // namespace qm::test
