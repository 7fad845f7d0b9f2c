// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <future>
#include <utility>

namespace qm {

// The result of a model load that runs as a job of an engine's pool, which its
// callers wait for: set once by the load, or, when the pool drops the load
// before it ran (the pool drained), set to an empty value as it goes away, so
// a caller never waits for a load that will not run.
template <typename T>
class LoadOutcome {
public:
    LoadOutcome() : m_result(m_promise.get_future().share()) {}
    ~LoadOutcome() { set(T{}); }
    LoadOutcome(const LoadOutcome&) = delete;
    LoadOutcome& operator=(const LoadOutcome&) = delete;

    std::shared_future<T> result() const { return m_result; }
    void set(T value)
    {
        if (!m_set.exchange(true))
            m_promise.set_value(std::move(value));
    }

private:
    std::promise<T> m_promise;
    std::shared_future<T> m_result;
    std::atomic_bool m_set{false};
};

} // namespace qm
