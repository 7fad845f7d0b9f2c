// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace qm {

// A result that is delivered exactly once: the first `resume` or `fail` wins and
// every later one is ignored (and reported as such), so callbacks that may fire
// twice (a completion and a cancellation racing each other) cannot deliver twice.
// Copies share one state, so the producer may outlive the waiter and vice versa.
template <typename T>
class OneShot {
public:
    OneShot() : m_state(std::make_shared<State>()) {}

    // Delivers the value; false when a result was already delivered.
    bool resume(T value) { return settle([&](State& s) { s.value.emplace(std::move(value)); }); }

    // Delivers a failure that `wait` rethrows; false when already delivered.
    bool fail(std::exception_ptr error) { return settle([&](State& s) { s.error = std::move(error); }); }

    bool isSettled() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->settled;
    }

    // Blocks until a result arrives. Throws the delivered failure, or
    // CancellationError when `token` is stopped before a result arrived.
    T wait(std::stop_token token = {})
    {
        std::unique_lock lock(m_state->mutex);
        if (!m_state->changed.wait(lock, token, [this] { return m_state->settled; }))
            throw CancellationError();
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        return *m_state->value;
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable_any changed;
        bool settled = false;
        std::optional<T> value;
        std::exception_ptr error;
    };

    template <typename Apply>
    bool settle(Apply apply)
    {
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->settled)
                return false;
            apply(*m_state);
            m_state->settled = true;
        }
        m_state->changed.notify_all();
        return true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace qm
