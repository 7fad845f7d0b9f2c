// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/AwaitedProcessDataSink.h"

#include <functional>
#include <memory>
#include <thread>

namespace qm {

// A pipe for one output stream of a child. A background thread appends what
// the child writes to a sink (and hands each chunk to an optional callback, for
// progress lines) while the child runs. `finish`, called once the run is over,
// takes what is already in the pipe without waiting for its end: a grandchild
// that kept the write end open must not hold the caller up.
class ChildOutputPipe {
public:
    using ChunkCallback = std::function<void(const QByteArray&)>;

    explicit ChildOutputPipe(ChunkCallback onChunk = {});
    ~ChildOutputPipe();
    ChildOutputPipe(const ChildOutputPipe&) = delete;
    ChildOutputPipe& operator=(const ChildOutputPipe&) = delete;

    // The descriptor to give the child as its stream (see ChildCommand).
    int writeDescriptor() const { return m_writeDescriptor; }
    // Stops reading, appends what is left in the pipe, and returns all of it.
    QByteArray finish();
    const AwaitedProcessDataSink& sink() const { return m_sink; }

private:
    void readUntilStopped();
    bool readAvailable();

    ChunkCallback m_onChunk;
    AwaitedProcessDataSink m_sink;
    int m_readDescriptor = -1;
    int m_writeDescriptor = -1;
    int m_stopDescriptor = -1;
    std::thread m_reader;
};

} // namespace qm
