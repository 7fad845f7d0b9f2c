// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/ResourceLimits.h"

#include "platform/PhysicalMemory.h"

namespace qm {

ResourceLimits ResourceLimits::current()
{
    return {qm::physicalMemoryBytes()};
}

} // namespace qm
