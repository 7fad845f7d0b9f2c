// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/internal/ChildOutputPipe.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

namespace qm::internal {
namespace {

constexpr qsizetype readSize = 16384;

} // namespace

ChildOutputPipe::ChildOutputPipe(ChunkCallback onChunk, bool keepsData, qsizetype keepLimit)
    : m_onChunk(std::move(onChunk))
    , m_keepsData(keepsData)
    , m_keepLimit(keepLimit)
{
    int descriptors[2];
    if (::pipe2(descriptors, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    m_readDescriptor = descriptors[0];
    m_writeDescriptor = descriptors[1];
    ::fcntl(m_readDescriptor, F_SETFL, O_NONBLOCK);
    try {
        m_stopDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_stopDescriptor < 0)
            throw std::system_error(errno, std::generic_category(), "eventfd");
        m_reader = std::thread([this] { readUntilStopped(); });
    } catch (...) {
        ::close(m_readDescriptor);
        ::close(m_writeDescriptor);
        if (m_stopDescriptor >= 0)
            ::close(m_stopDescriptor);
        throw;
    }
}

ChildOutputPipe::~ChildOutputPipe()
{
    finish();
    ::close(m_readDescriptor);
    ::close(m_stopDescriptor);
}

void ChildOutputPipe::closeWriteEnd()
{
    if (m_writeDescriptor < 0)
        return;
    ::close(m_writeDescriptor);
    m_writeDescriptor = -1;
}

QByteArray ChildOutputPipe::finish()
{
    if (m_reader.joinable()) {
        eventfd_write(m_stopDescriptor, 1);
        m_reader.join();
        readRemaining();
    }
    closeWriteEnd();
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
    char buffer[readSize];
    for (;;) {
        const ssize_t count = ::read(m_readDescriptor, buffer, sizeof buffer);
        if (count > 0) {
            take(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return count < 0 && errno == EAGAIN;
    }
}

// After the reader has stopped: takes the bytes in the pipe at this moment and
// no more, since a grandchild may keep writing into it without end.
void ChildOutputPipe::readRemaining()
{
    int pending = 0;
    if (::ioctl(m_readDescriptor, FIONREAD, &pending) != 0)
        return;
    char buffer[readSize];
    while (pending > 0) {
        const ssize_t count = ::read(m_readDescriptor, buffer, std::min<qsizetype>(pending, readSize));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        take(buffer, count);
        pending -= static_cast<int>(count);
    }
}

void ChildOutputPipe::take(const char* data, qsizetype size)
{
    const QByteArray chunk(data, size);
    if (m_keepsData)
        m_sink.append(chunk.left(std::max<qsizetype>(0, m_keepLimit - m_sink.size())));
    if (m_onChunk)
        m_onChunk(chunk);
}

} // namespace qm::internal
