// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QUuid>

namespace qm {

// The replay guard: the id of every authentic message accepted in the last
// 300 seconds, across connections. A message older than that already fails
// the freshness check, so entries are pruned by their `created` and the set
// needs no cap of its own.
class SeenMessageIds {
public:
    // True, and the id remembered, when it was not seen within the window.
    bool admit(const QUuid& id, double created, double now);
    qsizetype size() const { return m_created.size(); }

private:
    void prune(double now);
    QHash<QUuid, double> m_created;
};

} // namespace qm
