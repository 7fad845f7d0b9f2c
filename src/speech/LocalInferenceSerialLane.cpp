// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/LocalInferenceSerialLane.h"

#include <memory>
#include <utility>

namespace qm {

void LocalInferenceSerialLane::acquire()
{
    std::unique_lock lock(m_lock);
    if (m_available) {
        m_available = false;
        return;
    }
    // The flag is shared with the resume step, which may run after this
    // frame would otherwise have gone.
    auto handed = std::make_shared<bool>(false);
    m_waiters.push_back([this, handed] {
        {
            std::lock_guard guard(m_lock);
            *handed = true;
        }
        m_handedOver.notify_all();
    });
    m_handedOver.wait(lock, [&] { return *handed; });
}

void LocalInferenceSerialLane::acquireThen(std::function<void()> onHeld)
{
    {
        std::lock_guard lock(m_lock);
        if (!m_available) {
            m_waiters.push_back(std::move(onHeld));
            return;
        }
        m_available = false;
    }
    onHeld();
}

void LocalInferenceSerialLane::release()
{
    std::function<void()> resume;
    {
        std::lock_guard lock(m_lock);
        if (m_waiters.empty()) {
            m_available = true;
            return;
        }
        // The lane stays taken: it passes straight to the first waiter.
        resume = std::move(m_waiters.front());
        m_waiters.pop_front();
    }
    // Outside the lock: the resumed step may release or take the lane again.
    resume();
}

void LocalInferenceSerialLane::barrier()
{
    acquire();
    release();
}

bool LocalInferenceSerialLane::isAvailable() const
{
    std::lock_guard lock(m_lock);
    return m_available;
}

int LocalInferenceSerialLane::waiterCount() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_waiters.size());
}

} // namespace qm
