// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PeerBackoff.h"

#include <algorithm>

namespace qm {

// Holds one entry per failing address, and the caller supplies the time in seconds, so both
// methods need the same clock.
bool PeerBackoff::allows(const QString& address, double now) const
{
    const auto it = m_entries.constFind(address);
    return it == m_entries.constEnd() || now >= it->until;
}

void PeerBackoff::failed(const QString& address, double now)
{
    Entry& entry = m_entries[address];
    // Successive failures give 1, 2, 4, 8, 16 and then 30 s, since 32 is capped.
    entry.delay = entry.delay == 0 ? 1.0 : std::min(entry.delay * 2, 30.0);
    entry.until = now + entry.delay;
    ++entry.failures;
}

void PeerBackoff::succeeded(const QString& address)
{
    // Forgets the delay too, so the next failure starts again at 1 s.
    m_entries.remove(address);
}

int PeerBackoff::failures(const QString& address) const
{
    const auto it = m_entries.constFind(address);
    return it == m_entries.constEnd() ? 0 : it->failures;
}

} // namespace qm
