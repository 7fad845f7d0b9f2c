// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace qm {

// The machine's physical memory in bytes from the text of a meminfo file
// (its "MemTotal" line); none when the text holds no usable figure. For
// readers outside this area that look at another root than /proc.
std::optional<std::uint64_t> physicalMemoryFromMemInfo(const QByteArray& text);

} // namespace qm
