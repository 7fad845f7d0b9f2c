// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SystemSpeechDownloadList.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace qm::test {

// A download list that keeps its items as the contract says and records every
// change, so a test can see what was shown and when.
class RecordingDownloadList final : public SystemSpeechDownloadList {
public:
    // An item whose id is already listed is taken out first and the new one goes to the end, so
    // ids stay unique but a replaced item loses its old place.
    void replace(Item item) override
    {
        change([&] {
            std::erase_if(m_items, [&](const Item& other) { return other.id == item.id; });
            m_items.push_back(item);
            ++m_replacements;
        });
    }

    void update(const QString& id, std::optional<double> fraction, const QString& note) override
    {
        change([&] {
            for (Item& item : m_items) {
                if (item.id != id)
                    continue;
                // The fraction is overwritten even when it is nullopt, while an empty note leaves
                // the earlier note standing.
                item.fraction = fraction;
                if (!note.isEmpty())
                    item.note = note;
                m_fractions.push_back(fraction);
                // This leaves only the lambda; change() still unlocks and notifies. An unknown id
                // records no fraction, yet waiters are woken all the same.
                return;
            }
        });
    }

    void remove(const QString& id) override
    {
        change([&] { std::erase_if(m_items, [&](const Item& item) { return item.id == id; }); });
    }

    std::vector<Item> items() const
    {
        // The copy is made under the lock, so a test can inspect it while other threads go on
        // changing the list.
        std::lock_guard lock(m_mutex);
        return m_items;
    }
    int replacements() const
    {
        std::lock_guard lock(m_mutex);
        return m_replacements;
    }
    std::vector<std::optional<double>> fractions() const
    {
        std::lock_guard lock(m_mutex);
        return m_fractions;
    }

    // Waits (for real, briefly) until `done` holds for the list.
    template <typename Predicate>
    bool waitUntil(Predicate done, std::chrono::seconds timeout = std::chrono::seconds(10))
    {
        // The predicate runs with the mutex held, so it must look only at the list it is given;
        // calling items() from it would lock the same non-recursive mutex twice. The result is
        // false if the timeout passes first.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return done(m_items); });
    }

private:
    template <typename Apply>
    void change(Apply apply)
    {
        {
            std::lock_guard lock(m_mutex);
            apply();
        }
        // Notifying after the inner scope has released the mutex lets a woken waiter take it at
        // once.
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Item> m_items;
    std::vector<std::optional<double>> m_fractions;
    int m_replacements = 0;
};

} // namespace qm::test
