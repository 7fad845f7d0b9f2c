// SPDX-License-Identifier: GPL-3.0-or-later
// pip's output while it installs the voice runtime, cut into chunks as a
// child's pipe delivers them, split into lines and turned into progress as
// the runtime installer does. The first byte sets the chunk length.

#include "speech/server/internal/OutputLineSplitter.h"
#include "speech/server/internal/PipProgress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = size_t(data[0] % 64) + 1;
    qm::internal::OutputLineSplitter splitter;
    qm::internal::PipProgress progress;
    progress.reset(12);
    for (size_t at = 1; at < size; at += chunk) {
        const size_t length = std::min(chunk, size - at);
        for (const QString& line : splitter.feed(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length))))
            progress.handleLine(line);
    }
    for (const QString& line : splitter.finish())
        progress.handleLine(line);
    return 0;
}
