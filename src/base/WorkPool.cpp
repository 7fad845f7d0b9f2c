// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/WorkPool.h"

#include <algorithm>

namespace qm {

WorkPool::WorkPool(int threads)
{
    m_pool.setMaxThreadCount(std::max(1, threads));
}

WorkPool::~WorkPool()
{
    drain();
}

void WorkPool::start(std::function<void(std::stop_token)> work)
{
    if (isDraining())
        return;
    m_pool.start([token = m_stop.token(), work = std::move(work)]() mutable {
        if (!token.stop_requested())
            work(token);
    });
}

void WorkPool::drain()
{
    m_stop.requestStop();
    m_pool.clear();
    m_pool.waitForDone();
}

} // namespace qm
