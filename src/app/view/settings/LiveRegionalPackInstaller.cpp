// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveRegionalPackInstaller.h"

#include "CancellableGigaAMLoad.h"

#include "speech/gigaam/GigaAMEngine.h"

#include <unistd.h>

namespace qm {

namespace {

GigaAMEngine& engineFor(GigaAMMultilingualMode mode)
{
    return mode == GigaAMMultilingualMode::maximum600M ? GigaAMEngine::multilingualMaximum()
                                                       : GigaAMEngine::multilingualCompact();
}

} // namespace

qint64 LiveRegionalPackInstaller::downloadBytes(GigaAMMultilingualMode mode) const
{
    return qm::downloadBytes(mode);
}

quint64 LiveRegionalPackInstaller::physicalMemoryBytes() const
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

bool LiveRegionalPackInstaller::isReady(GigaAMMultilingualMode mode)
{
    return engineFor(mode).resolveInstallation();
}

bool LiveRegionalPackInstaller::install(GigaAMMultilingualMode mode, const Progress& progress, std::stop_token token)
{
    return loadGigaAMCancellably(engineFor(mode), progress, token);
}

} // namespace qm
