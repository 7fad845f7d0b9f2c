// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PhysicalCores.h"

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <vector>

namespace qm::test {

// Of a processor's 100 ticks in each reading: those programs at nice 0 and at
// a positive nice level held; the rest are idle.
struct TickShare {
    int busy = 0;
    int niced = 0;
};

// A /proc/stat reader for FreeProcessors: each reading adds 100 ticks to
// every processor this process may run on, shared as `share` says for the
// processor's place in the sorted affinity list.
inline std::function<QByteArray()> processorTicks(std::function<TickShare(int place)> share)
{
    QList<int> allowed = affinityCpus().values();
    std::sort(allowed.begin(), allowed.end());
    return [allowed, share = std::move(share), readings = qint64(0)]() mutable {
        ++readings;
        QByteArray text = "cpu  0 0 0 0 0 0 0 0\n";
        for (int place = 0; place < allowed.size(); ++place) {
            const TickShare ticks = share(place);
            text += "cpu" + QByteArray::number(allowed[place]) + ' ' + QByteArray::number(readings * ticks.busy) + ' '
                    + QByteArray::number(readings * ticks.niced) + " 0 "
                    + QByteArray::number(readings * (100 - ticks.busy - ticks.niced)) + " 0 0 0 0\n";
        }
        return text;
    };
}

// Every processor held at nice 0 the whole time, or none.
inline TickShare taken(int) { return {100, 0}; }
inline TickShare idle(int) { return {0, 0}; }

} // namespace qm::test
