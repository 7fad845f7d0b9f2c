// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchObjects.h"

#include "base/WorkPool.h"
#include "research/repository/ResearchRepository.h"

#include <QThread>

#include <algorithm>

namespace qm {

ResearchObjects::ResearchObjects(Dependencies dependencies)
    : m_ownRepository(dependencies.repository ? nullptr
                                              : std::make_unique<ResearchRepository>(dependencies.repositoryRoot)),
      m_repository(dependencies.repository ? dependencies.repository : m_ownRepository.get()),
      // Counting and planning run beside a search or a model check, as many
      // at once as the processor runs threads.
      m_pool(std::make_unique<WorkPool>(std::max(2, QThread::idealThreadCount())))
{
    dependencies.store.repository = m_repository;
    dependencies.store.work = m_pool.get();
    m_store = std::make_unique<ResearchStore>(std::move(dependencies.store));
}

ResearchObjects::~ResearchObjects()
{
    // The computations end before the store and the repository they use.
    m_pool.reset();
    m_store.reset();
}

ResearchObjects& ResearchObjects::makeProcess(Dependencies dependencies)
{
    static ResearchObjects* objects = [&dependencies] {
        dependencies.repository = &ResearchRepository::shared();
        auto* made = new ResearchObjects(std::move(dependencies));
        ResearchStore::setShared(&made->store());
        return made;
    }();
    return *objects;
}

} // namespace qm
