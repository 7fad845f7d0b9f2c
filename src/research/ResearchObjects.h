// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchModule.h"
#include "research/store/ResearchStore.h"

#include <QString>

#include <memory>
#include <optional>

namespace qm {

class ResearchRepository;
class WorkPool;

// Makes the research area's long-lived objects, each handed what it works
// with, and owns them: the repository over the research folder (or the one
// given), the threads the store's computations run on, and the store over
// both. Going away drains those threads before the store goes, so no
// computation outlives the state it was started over. Nothing touches the
// disk before the store is first loaded. Main thread.
class ResearchObjects {
public:
    struct Dependencies {
        // The repository to write through; none: one over `repositoryRoot`
        // that these objects own.
        ResearchRepository* repository = nullptr;
        // The repository's folder; none: the application's research folder.
        std::optional<QString> repositoryRoot;
        // What the store is built over; its repository and threads are
        // these objects'.
        ResearchStore::Dependencies store;
    };

    explicit ResearchObjects(Dependencies dependencies);
    ~ResearchObjects();
    ResearchObjects(const ResearchObjects&) = delete;
    ResearchObjects& operator=(const ResearchObjects&) = delete;

    ResearchRepository& repository() { return *m_repository; }
    ResearchStore& store() { return *m_store; }
    WorkPool& pool() { return *m_pool; }
    ResearchModule module() { return {*m_repository, *m_store}; }

    // Makes the process's objects over the process's repository and
    // `dependencies` unless they exist already, and returns them; the store
    // is then the one `ResearchStore::shared` returns. Kept to the end of
    // the process, like the repository: its queue may still run at exit.
    static ResearchObjects& makeProcess(Dependencies dependencies);

private:
    std::unique_ptr<ResearchRepository> m_ownRepository;
    ResearchRepository* m_repository = nullptr;
    std::unique_ptr<ResearchStore> m_store;
    // Declared after the store, so that it drains before the store goes.
    std::unique_ptr<WorkPool> m_pool;
};

} // namespace qm
