// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/SampleQueueDevice.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qm {

SampleQueueDevice::SampleQueueDevice(QObject* parent) : QIODevice(parent)
{
    // Unbuffered: a read-ahead would mark buffers complete before the sink took them.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void SampleQueueDevice::enqueue(std::vector<float> samples, AudioOutput::Completion completion)
{
    m_buffers.push_back({std::move(samples), std::move(completion), 0});
    emit readyRead();
}

void SampleQueueDevice::clear()
{
    m_buffers.clear();
}

qint64 SampleQueueDevice::bytesAvailable() const
{
    qint64 bytes = 0;
    for (const Buffer& buffer : m_buffers)
        bytes += static_cast<qint64>(buffer.samples.size() * sizeof(float) - buffer.readBytes);
    return bytes + QIODevice::bytesAvailable();
}

qint64 SampleQueueDevice::readData(char* data, qint64 maxSize)
{
    qint64 written = 0;
    while (written < maxSize && !m_buffers.empty()) {
        Buffer& buffer = m_buffers.front();
        const std::size_t total = buffer.samples.size() * sizeof(float);
        const std::size_t chunk = std::min<std::size_t>(total - buffer.readBytes, std::size_t(maxSize - written));
        std::memcpy(data + written, reinterpret_cast<const char*>(buffer.samples.data()) + buffer.readBytes, chunk);
        buffer.readBytes += chunk;
        written += static_cast<qint64>(chunk);
        if (buffer.readBytes == total) {
            AudioOutput::Completion completion = std::move(buffer.completion);
            m_buffers.pop_front();
            if (completion)
                completion();
        }
    }
    // Silence keeps the sink pulling while the producer prepares the next buffer.
    std::memset(data + written, 0, std::size_t(maxSize - written));
    return maxSize;
}

qint64 SampleQueueDevice::writeData(const char*, qint64)
{
    return -1;
}

} // namespace qm
