// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/WorkPool.h"

#include "base/MainThread.h"
#include "base/QuitStopSource.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <vector>

namespace qm {

// A pool's threads and stop, shared with the list of live pools so that a
// drain of every pool holds what it waits for even if the pool goes meanwhile.
struct WorkPool::Threads {
    QuitStopSource stop;
    QThreadPool pool;

    void requestStop()
    {
        stop.requestStop();
        pool.clear();
    }
};

namespace {

constexpr int servingStepMilliseconds = 10;

struct LivePools {
    std::mutex mutex;
    std::vector<std::weak_ptr<WorkPool::Threads>> pools;
};

// Made once and never destroyed: pools may still go while the static objects are.
LivePools& livePools()
{
    static auto* const live = new LivePools;
    return *live;
}

void enlist(const std::shared_ptr<WorkPool::Threads>& threads)
{
    LivePools& live = livePools();
    const std::lock_guard lock(live.mutex);
    std::erase_if(live.pools, [](const auto& pool) { return pool.expired(); });
    live.pools.push_back(threads);
}

std::vector<std::shared_ptr<WorkPool::Threads>> everyLivePool()
{
    LivePools& live = livePools();
    const std::lock_guard lock(live.mutex);
    std::vector<std::shared_ptr<WorkPool::Threads>> pools;
    for (const auto& pool : live.pools) {
        if (auto threads = pool.lock())
            pools.push_back(std::move(threads));
    }
    return pools;
}

} // namespace

WorkPool::WorkPool(int threads) : m_threads(std::make_shared<Threads>())
{
    m_threads->pool.setMaxThreadCount(std::max(1, threads));
    enlist(m_threads);
}

WorkPool::~WorkPool()
{
    drain();
}

void WorkPool::start(std::function<void(std::stop_token)> work)
{
    if (isDraining())
        return;
    m_threads->pool.start([token = m_threads->stop.token(), work = std::move(work)]() mutable {
        if (!token.stop_requested())
            work(token);
    });
}

void WorkPool::drain()
{
    m_threads->requestStop();
    m_threads->pool.waitForDone();
}

bool WorkPool::isDraining() const
{
    return m_threads->stop.token().stop_requested();
}

void WorkPool::drainEveryPool()
{
    const auto pools = everyLivePool();
    // Every pool is told first, so their jobs wind down together.
    for (const auto& threads : pools)
        threads->requestStop();
    const bool serving = isMainThread() && QCoreApplication::instance() != nullptr;
    for (const auto& threads : pools) {
        while (!threads->pool.waitForDone(servingStepMilliseconds)) {
            if (serving)
                QCoreApplication::sendPostedEvents();
        }
    }
}

} // namespace qm
