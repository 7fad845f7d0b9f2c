// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThreadPool>

#include <algorithm>

namespace qm::test {

// Gives the shared pool at least `count` workers while it lives, and its own
// number back after. The pool has one worker for each core the process may
// use: a test that holds some workers at a door while other work on the pool
// must go on needs more than a machine of one or two cores gives.
class PoolWorkersAtLeast {
public:
    explicit PoolWorkersAtLeast(int count) : m_before(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(m_before, count));
    }
    ~PoolWorkersAtLeast() { QThreadPool::globalInstance()->setMaxThreadCount(m_before); }

    PoolWorkersAtLeast(const PoolWorkersAtLeast&) = delete;
    PoolWorkersAtLeast& operator=(const PoolWorkersAtLeast&) = delete;

private:
    int m_before;
};

} // namespace qm::test
