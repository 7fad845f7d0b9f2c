// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The number of physical processor cores (hyper-threads of one core count
// once), from the kernel's topology files; the logical count when those are
// missing. Matrix work gains nothing from a core's second thread.
int physicalCoreCount();

} // namespace qm
