// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpResponseSink.h"

namespace qm {

// Streams a response body into an open file descriptor at its current position,
// piece by piece, never holding the body in memory. With a limit, a body that
// would grow past it is refused before the offending piece is written.
class FileDescriptorSink : public HttpResponseSink {
public:
    explicit FileDescriptorSink(int fd, qint64 limit = -1);

    bool onResponse(const HttpResponse& response) override;
    // Throws std::system_error when the descriptor cannot be written.
    bool onData(const char* data, qsizetype size) override;

    qint64 bytesWritten() const { return m_written; }
    bool exceededLimit() const { return m_exceeded; }

    // Writes all of `size` bytes, retrying short writes and interruptions.
    static void writeAll(int fd, const char* data, qsizetype size);

private:
    int m_fd;
    qint64 m_limit;
    qint64 m_written = 0;
    bool m_exceeded = false;
};

} // namespace qm
