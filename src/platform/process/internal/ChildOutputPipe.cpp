// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/internal/ChildOutputPipe.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace qm::internal {

ChildOutputPipe::ChildOutputPipe(ChunkCallback onChunk, bool keepsData)
    : m_onChunk(std::move(onChunk))
    , m_keepsData(keepsData)
{
    int descriptors[2];
    if (::pipe2(descriptors, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    m_readDescriptor = descriptors[0];
    m_writeDescriptor = descriptors[1];
    ::fcntl(m_readDescriptor, F_SETFL, O_NONBLOCK);
    m_stopDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopDescriptor < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    m_reader = std::thread([this] { readUntilStopped(); });
}

ChildOutputPipe::~ChildOutputPipe()
{
    finish();
    ::close(m_readDescriptor);
    ::close(m_stopDescriptor);
}

QByteArray ChildOutputPipe::finish()
{
    if (m_reader.joinable()) {
        eventfd_write(m_stopDescriptor, 1);
        m_reader.join();
        readAvailable();
    }
    if (m_writeDescriptor >= 0) {
        ::close(m_writeDescriptor);
        m_writeDescriptor = -1;
    }
    return m_sink.data();
}

void ChildOutputPipe::readUntilStopped()
{
    pollfd entries[2] = {{m_readDescriptor, POLLIN, 0}, {m_stopDescriptor, POLLIN, 0}};
    for (;;) {
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (entries[1].revents != 0)
            return;
        if (entries[0].revents != 0 && !readAvailable())
            return;
    }
}

// Reads what the pipe holds now. False at the pipe's end or on an error.
bool ChildOutputPipe::readAvailable()
{
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(m_readDescriptor, buffer, sizeof buffer);
        if (count > 0) {
            const QByteArray chunk(buffer, count);
            if (m_keepsData)
                m_sink.append(chunk);
            if (m_onChunk)
                m_onChunk(chunk);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return count < 0 && errno == EAGAIN;
    }
}

} // namespace qm::internal
