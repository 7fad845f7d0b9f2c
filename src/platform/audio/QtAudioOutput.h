// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/AudioOutput.h"

#include <memory>

class QAudioSink;

namespace qm {

class SampleQueueDevice;

// The system's default audio output through Qt Multimedia, pulling mono
// 32-bit float buffers.
class QtAudioOutput final : public AudioOutput {
public:
    QtAudioOutput();
    ~QtAudioOutput() override;

    bool start(int sampleRate) override;
    void stop() override;
    bool isRunning() const override;
    void enqueue(std::vector<float> samples, Completion completion) override;

private:
    std::unique_ptr<SampleQueueDevice> m_queue;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace qm
