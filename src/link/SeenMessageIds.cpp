// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SeenMessageIds.h"

namespace qm {

namespace {
// Maps each id to its message's creation time and drops aged entries before every admission and
// every hand-out, while restore adds without pruning.
constexpr double window = 300.0;
}

bool SeenMessageIds::admit(const QUuid& id, double created, double now)
{
    prune(now);
    if (m_created.contains(id))
        return false;
    m_created.insert(id, created);
    return true;
}

QHash<QUuid, double> SeenMessageIds::entries(double now)
{
    prune(now);
    return m_created;
}

void SeenMessageIds::restore(const QHash<QUuid, double>& entries)
{
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        m_created.insert(it.key(), it.value());
}

void SeenMessageIds::prune(double now)
{
    for (auto it = m_created.begin(); it != m_created.end();) {
        // The bound is inclusive: at now 1000, an entry created at 700 goes and one at 701 stays.
        if (it.value() <= now - window)
            it = m_created.erase(it);
        else
            ++it;
    }
}

} // namespace qm
