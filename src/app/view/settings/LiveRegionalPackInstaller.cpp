// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveRegionalPackInstaller.h"

#include "CancellableGigaAMLoad.h"

#include "platform/PhysicalMemory.h"
#include "speech/gigaam/GigaAMEngine.h"

namespace qm {

namespace {

// Maps a mode to one of two shared engines and forwards release, readiness and install requests to
// it. No state is kept here, so the engine's own installation decides each answer.
GigaAMEngine& engineFor(GigaAMMultilingualMode mode)
{
    // Any mode other than `maximum600M` gets the compact engine.
    return mode == GigaAMMultilingualMode::maximum600M ? GigaAMEngine::multilingualMaximum()
                                                       : GigaAMEngine::multilingualCompact();
}

} // namespace

bool LiveRegionalPackInstaller::isReleased(GigaAMMultilingualMode mode) const
{
    return engineFor(mode).isPinned();
}

qint64 LiveRegionalPackInstaller::downloadBytes(GigaAMMultilingualMode mode) const
{
    // Without `qm::` this would call itself, since the member hides the free function.
    return qm::downloadBytes(mode);
}

quint64 LiveRegionalPackInstaller::physicalMemoryBytes() const
{
    return qm::physicalMemoryBytes();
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
