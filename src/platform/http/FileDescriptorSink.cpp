// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/FileDescriptorSink.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace qm {

// Passes each body piece through a write loop to a descriptor it never closes, counting the bytes
// so that a piece beyond the limit ends the transfer.
FileDescriptorSink::FileDescriptorSink(int fd, qint64 limit)
    : m_fd(fd)
    , m_limit(limit)
{
}

bool FileDescriptorSink::onResponse(const HttpResponse&)
{
    return true;
}

bool FileDescriptorSink::onData(const char* data, qsizetype size)
{
    // Compares with the room left: with a limit of 10 and 8 written, 2 bytes pass and 3 are
    // refused whole. A negative limit means none.
    if (m_limit >= 0 && size > m_limit - m_written) {
        m_exceeded = true;
        return false;
    }
    writeAll(m_fd, data, size);
    m_written += size;
    return true;
}

void FileDescriptorSink::writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "write failed");
        }
        data += n;
        size -= n;
    }
}

} // namespace qm
