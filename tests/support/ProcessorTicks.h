// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PhysicalCores.h"

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <vector>

namespace qm::test {

// A /proc/stat reader for FreeProcessors: each reading adds 100 ticks to
// every processor this process may run on, busy at nice 0 for those whose
// place in the sorted affinity list `busy` names, idle for the others.
inline std::function<QByteArray()> processorTicks(std::function<bool(int place)> busy)
{
    QList<int> allowed = affinityCpus().values();
    std::sort(allowed.begin(), allowed.end());
    return [allowed, busy = std::move(busy), ticks = qint64(0)]() mutable {
        ticks += 100;
        QByteArray text = "cpu  0 0 0 0 0 0 0 0\n";
        for (int place = 0; place < allowed.size(); ++place) {
            const bool taken = busy(place);
            text += "cpu" + QByteArray::number(allowed[place]) + ' ' + QByteArray::number(taken ? ticks : 0)
                    + " 0 0 " + QByteArray::number(taken ? 0 : ticks) + " 0 0 0 0\n";
        }
        return text;
    };
}

} // namespace qm::test
