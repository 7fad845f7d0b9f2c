// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/PhysicalMemory.h"

#include "resources/internal/LinuxSystemResourceProbe.h"

namespace qm {

// Reuses the Linux probe's meminfo parser and passes on its total, empty result included.
std::optional<std::uint64_t> physicalMemoryFromMemInfo(const QByteArray& text)
{
    return LinuxSystemResourceProbe::parseMemInfo(text).totalBytes;
}

} // namespace qm
