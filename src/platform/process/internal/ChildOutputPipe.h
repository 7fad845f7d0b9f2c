// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/internal/ChildOutputSink.h"

#include <QtGlobal>

#include <functional>
#include <thread>

namespace qm::internal {

// A pipe for one output stream of a child. A background thread hands each
// chunk the child writes to an optional callback (progress lines, the output
// cap's count) and, when the stream is kept, appends it to a sink, up to
// `keepLimit` bytes, so a child that floods the pipe cannot fill the memory
// while it is being stopped. `finish`, called once the run is over, takes only
// what is already in the pipe without waiting for its end: a grandchild that
// kept the write end open (and may still write) must not hold the caller up.
class ChildOutputPipe {
public:
    using ChunkCallback = std::function<void(const QByteArray&)>;

    ChildOutputPipe(ChunkCallback onChunk, bool keepsData, qsizetype keepLimit);
    ~ChildOutputPipe();
    ChildOutputPipe(const ChildOutputPipe&) = delete;
    ChildOutputPipe& operator=(const ChildOutputPipe&) = delete;

    // The descriptor to give the child as its stream.
    int writeDescriptor() const { return m_writeDescriptor; }
    // Closes this process's copy of the write end once the child has its own,
    // so the reader sees the end of the stream when the child's side closes.
    void closeWriteEnd();
    // Stops reading, takes what is in the pipe now, and returns all that was kept.
    QByteArray finish();

private:
    void readUntilStopped();
    bool readAvailable();
    void readRemaining();
    void take(const char* data, qsizetype size);

    ChunkCallback m_onChunk;
    bool m_keepsData;
    qsizetype m_keepLimit;
    ChildOutputSink m_sink;
    int m_readDescriptor = -1;
    int m_writeDescriptor = -1;
    int m_stopDescriptor = -1;
    std::thread m_reader;
};

} // namespace qm::internal
