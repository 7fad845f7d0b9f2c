// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace qm {

// The machine's physical memory in bytes as the kernel counts it (pages times
// page size); 0 when the kernel gives no figure.
quint64 physicalMemoryBytes();

} // namespace qm
