// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/internal/ChildOutputSink.h"

#include <functional>
#include <memory>
#include <thread>

namespace qm::internal {

// A pipe for one output stream of a child. A background thread hands each
// chunk the child writes to an optional callback (progress lines, the output
// cap's count) and, when the stream is kept, appends it to a sink while the
// child runs. `finish`, called once the run is over,
// takes what is already in the pipe without waiting for its end: a grandchild
// that kept the write end open must not hold the caller up.
class ChildOutputPipe {
public:
    using ChunkCallback = std::function<void(const QByteArray&)>;

    explicit ChildOutputPipe(ChunkCallback onChunk = {}, bool keepsData = true);
    ~ChildOutputPipe();
    ChildOutputPipe(const ChildOutputPipe&) = delete;
    ChildOutputPipe& operator=(const ChildOutputPipe&) = delete;

    // The descriptor to give the child as its stream.
    int writeDescriptor() const { return m_writeDescriptor; }
    // Stops reading, takes what is left in the pipe, and returns all that was kept.
    QByteArray finish();
    const ChildOutputSink& sink() const { return m_sink; }

private:
    void readUntilStopped();
    bool readAvailable();

    ChunkCallback m_onChunk;
    bool m_keepsData;
    ChildOutputSink m_sink;
    int m_readDescriptor = -1;
    int m_writeDescriptor = -1;
    int m_stopDescriptor = -1;
    std::thread m_reader;
};

} // namespace qm::internal
