// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <type_traits>

namespace qm::test {

// Runs `work` on a thread of its own and returns its result when it ends
// within `limit`; none otherwise. For code that the old fault made block for
// good (an open that waits for a FIFO's writer): the hang fails the test
// instead of hanging it, and the stuck thread is left to the end of the process.
template <typename Work>
std::optional<std::invoke_result_t<Work>> resultWithin(std::chrono::milliseconds limit, Work work)
{
    using Result = std::invoke_result_t<Work>;
    std::promise<Result> promise;
    std::future<Result> result = promise.get_future();
    std::thread([work = std::move(work), promise = std::move(promise)]() mutable {
        promise.set_value(work());
    }).detach();
    if (result.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

} // namespace qm::test
