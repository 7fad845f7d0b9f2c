// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PhysicalMemory.h"

#include <unistd.h>

namespace qm {

// Multiplies sysconf's page count by its page size, testing both for its -1 before the unsigned
// casts.
quint64 physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

} // namespace qm
