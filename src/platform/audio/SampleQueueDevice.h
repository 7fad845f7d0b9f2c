// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/AudioOutput.h"

#include <QIODevice>

#include <deque>

namespace qm {

// The pull source of an audio sink: queued float buffers read out as raw
// 32-bit float bytes, each buffer's completion run once its last byte has
// been read. An empty queue reads as silence, so the sink keeps running
// between buffers.
class SampleQueueDevice : public QIODevice {
    Q_OBJECT

public:
    explicit SampleQueueDevice(QObject* parent = nullptr);

    void enqueue(std::vector<float> samples, AudioOutput::Completion completion);
    // Drops every queued buffer without completing it.
    void clear();
    int queuedBuffers() const { return static_cast<int>(m_buffers.size()); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct Buffer {
        std::vector<float> samples;
        AudioOutput::Completion completion;
        std::size_t readBytes = 0;
    };

    std::deque<Buffer> m_buffers;
};

} // namespace qm
