// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MicrophoneSource.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qm::bench {

// A sound server's default microphone that hears a recording: from the
// start on, a thread of its own delivers it in real time, 20 ms blocks of
// 16 kHz mono each once its audio has passed, then silence until the stop.
class StreamedMicrophoneSource final : public MicrophoneSource {
public:
    static constexpr int blockFrames = 320;

    explicit StreamedMicrophoneSource(std::vector<std::int16_t> samples) : m_samples(std::move(samples)) {}
    ~StreamedMicrophoneSource() override { stop(); }

    void start(const QString&, Callbacks callbacks) override
    {
        stop();
        const auto began = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(m_mutex);
            m_began = began;
        }
        m_thread = std::jthread([this, began, callbacks = std::move(callbacks)](std::stop_token stop) {
            std::vector<float> block(blockFrames);
            for (std::size_t k = 0; !stop.stop_requested(); ++k) {
                std::this_thread::sleep_until(began + std::chrono::milliseconds(20 * (k + 1)));
                for (std::size_t i = 0; i < block.size(); ++i) {
                    const std::size_t at = k * blockFrames + i;
                    block[i] = at < m_samples.size() ? float(m_samples[at]) / 32768.0f : 0.0f;
                }
                callbacks.buffer(block.data(), blockFrames, Format{16000, 1});
            }
        });
    }
    void stop() override
    {
        m_thread.request_stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    QList<AudioInputDevice> inputs() override { return {}; }
    std::optional<AudioInputDevice> defaultInput() override { return std::nullopt; }

    // When the first capture began: its audio's time zero.
    std::optional<std::chrono::steady_clock::time_point> began() const
    {
        std::lock_guard lock(m_mutex);
        return m_began;
    }

private:
    const std::vector<std::int16_t> m_samples;
    mutable std::mutex m_mutex;
    std::optional<std::chrono::steady_clock::time_point> m_began;
    std::jthread m_thread;
};

} // namespace qm::bench
