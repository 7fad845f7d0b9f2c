// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/internal/ItemOrder.h"

#include <QHash>
#include <QStringList>
#include <QUuid>

#include <mutex>
#include <tuple>
#include <vector>

namespace qm::library {

// The first load's records that wait for the main thread: the loading
// thread joins each batch to those not taken yet, and posts only when none
// was waiting, so the main thread takes whatever has come since its last
// turn in one merge. Any thread.
class WaitingBatch {
public:
    // Joins a batch in the library's order; true when nothing was waiting,
    // so the caller is to post a take().
    bool join(std::vector<HistoryItem> items, QHash<QUuid, QStringList> files, bool outlined)
    {
        const std::lock_guard guard(m_mutex);
        m_items = mergeNewestFirst(std::move(m_items), std::move(items));
        for (auto file = files.begin(); file != files.end(); ++file)
            m_files[file.key()].append(file.value());
        // Once outlined, every record handed over before is to be too.
        m_outlined = m_outlined || outlined;
        return !std::exchange(m_posted, true);
    }

    // Everything waiting, and whether it is to be outlined.
    std::tuple<std::vector<HistoryItem>, QHash<QUuid, QStringList>, bool> take()
    {
        const std::lock_guard guard(m_mutex);
        m_posted = false;
        return {std::exchange(m_items, {}), std::exchange(m_files, {}), m_outlined};
    }

private:
    std::mutex m_mutex;
    std::vector<HistoryItem> m_items;
    QHash<QUuid, QStringList> m_files;
    bool m_outlined = false;
    bool m_posted = false;
};

} // namespace qm::library
