// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QUuid>

namespace qm {

// The replay guard: the id of every authentic message accepted in the last
// 300 seconds, across connections and, through the entries it hands out and
// takes back, across restarts. A message older than that already fails the
// freshness check, so entries are pruned by their `created` and the set needs
// no cap of its own.
class SeenMessageIds {
public:
    // True, and the id remembered, when it was not seen within the window.
    bool admit(const QUuid& id, double created, double now);
    qsizetype size() const { return m_created.size(); }
    // Every id still within the window at `now`, with its `created`.
    QHash<QUuid, double> entries(double now);
    // Adds ids remembered elsewhere (a run before this one) to the guard.
    void restore(const QHash<QUuid, double>& entries);

private:
    void prune(double now);
    QHash<QUuid, double> m_created;
};

} // namespace qm
