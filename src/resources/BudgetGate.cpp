// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/BudgetGate.h"

#include "base/CancellationError.h"

#include <algorithm>

namespace qm {

// Passes ownership between threads as an id under one mutex: acquire() claims a free gate or
// queues its id, and releaseLocked() moves the front id into m_owner. The gate is therefore never
// free while someone waits, and a newcomer cannot overtake the queue.
BudgetGate::Hold::Hold(BudgetGate& gate, const std::stop_token& token)
    : m_gate(gate), m_holder(gate.acquire(token))
{
}

BudgetGate::Hold::~Hold()
{
    m_gate.release(m_holder);
}

QUuid BudgetGate::acquire(std::stop_token token)
{
    throwIfCancelled(token);
    const QUuid holder = QUuid::createUuid();
    std::unique_lock lock(m_mutex);
    if (!m_owner) {
        m_owner = holder;
        return holder;
    }
    m_waiters.push_back(holder);
    const bool owned = m_changed.wait(lock, token, [&] { return m_owner == holder; });
    if (!owned) {
        std::erase(m_waiters, holder);
        throw CancellationError();
    }
    // The wait also succeeds when the handover and the stop coincide; throwing without releasing
    // would leave the gate owned for ever.
    if (token.stop_requested()) {
        releaseLocked(holder);
        throw CancellationError();
    }
    return holder;
}

void BudgetGate::release(const QUuid& holder)
{
    std::lock_guard lock(m_mutex);
    releaseLocked(holder);
}

std::size_t BudgetGate::waiterCount() const
{
    std::lock_guard lock(m_mutex);
    return m_waiters.size();
}

void BudgetGate::releaseLocked(const QUuid& holder)
{
    if (m_owner != holder)
        return;
    if (m_waiters.empty()) {
        m_owner.reset();
        return;
    }
    m_owner = m_waiters.front();
    m_waiters.pop_front();
    // All waiters share one condition variable, so waking just one could miss the new owner.
    m_changed.notify_all();
}

} // namespace qm
