// SPDX-License-Identifier: GPL-3.0-or-later
// One research archive file, loaded as the research store imports it.

#include "research/ResearchArchive.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::ResearchArchive::maximumBytes)
        return 0;
    try {
        qm::ResearchArchive::loadBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), {});
    } catch (const std::exception&) {
        // A refused archive is refused whole, not a fault.
    }
    return 0;
}
