// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/AudioOutput.h"

#include <deque>

namespace qm {

// An output that plays nothing: it keeps what was queued and completes the
// oldest buffer when told to, so a test decides when "playback" ends.
class NullAudioOutput final : public AudioOutput {
public:
    struct Queued {
        std::vector<float> samples;
        Completion completion;
    };

    // With `accepts` false, start() fails as when no format can be had.
    explicit NullAudioOutput(bool accepts = true) : m_accepts(accepts) {}

    bool start(int sampleRate) override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    void enqueue(std::vector<float> samples, Completion completion) override;

    // Completes the oldest pending buffer; false when none is pending.
    bool completeNext();
    int pendingBuffers() const { return static_cast<int>(m_pending.size()); }
    int sampleRate() const { return m_sampleRate; }
    // Every buffer queued since creation, in order.
    const std::vector<std::vector<float>>& received() const { return m_received; }

private:
    bool m_accepts;
    bool m_running = false;
    int m_sampleRate = 0;
    std::deque<Queued> m_pending;
    std::vector<std::vector<float>> m_received;
};

} // namespace qm
