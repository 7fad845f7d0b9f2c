// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace qm {

// What this computer offers a language model: its physical memory. There is
// no GPU figure; the models run on the processor.
struct ResourceLimits {
    quint64 physicalMemoryBytes = 0;

    // The figure the kernel reports for this machine.
    static ResourceLimits current();

    friend bool operator==(const ResourceLimits&, const ResourceLimits&) = default;
};

} // namespace qm
