// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUuid>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

// The gate that the memory budget's evicting operations pass one at a time:
// one holder at a time, first come first served, handed directly to the next
// waiter. A waiter whose token stops leaves the queue; one stopped just as it
// was handed the gate passes it on before throwing CancellationError.
// Thread-safe; its lock is its own and is never held while a holder works.
class BudgetGate {
public:
    // Holds the gate for a scope and passes it on at the end, on every path.
    class Hold {
    public:
        Hold(BudgetGate& gate, const std::stop_token& token);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        BudgetGate& m_gate;
        QUuid m_holder;
    };

    // Waits for the gate; the holder's token, for release().
    QUuid acquire(std::stop_token token = {});
    // Passes the gate on when `holder` holds it; otherwise does nothing.
    void release(const QUuid& holder);
    // How many wait for the gate now.
    std::size_t waiterCount() const;

private:
    void releaseLocked(const QUuid& holder);

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<QUuid> m_owner;
    std::deque<QUuid> m_waiters;
};

} // namespace qm
