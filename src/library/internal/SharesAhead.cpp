// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/SharesAhead.h"

#include <algorithm>
#include <system_error>

namespace qm::library {

// Works through a range in doubling shares, on a separate thread or inside the constructor. After
// each share, run stores its end in m_ready under m_lock and wakes waitFor, which returns once
// that end is past its index. An index must therefore be below the count.
SharesAhead::SharesAhead(std::size_t count, Work work, std::size_t first, std::size_t largest)
    : m_count(count)
    , m_work(std::move(work))
    , m_first(std::max<std::size_t>(first, 1))
    , m_largest(std::max(largest, m_first))
{
    if (m_count <= m_first) {
        run({});
        return;
    }
    try {
        m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
    } catch (const std::system_error&) {
        run({});
    }
}

void SharesAhead::waitFor(std::size_t index)
{
    std::unique_lock lock(m_lock);
    m_done.wait(lock, [&] { return m_ready > index; });
}

void SharesAhead::run(const std::stop_token& stop)
{
    std::size_t share = m_first;
    // With the default sizes, 200 items go as [0,64), [64,192) and [192,200).
    for (std::size_t from = 0; from < m_count && !stop.stop_requested();) {
        const std::size_t to = std::min(m_count, from + share);
        m_work(from, to);
        {
            const std::lock_guard lock(m_lock);
            m_ready = to;
        }
        m_done.notify_all();
        from = to;
        share = std::min(share * 2, m_largest);
    }
}

} // namespace qm::library
