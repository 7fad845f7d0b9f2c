// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThreadWait.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace qm::nemotron {

// Runs `work` on the main thread, waits for it and returns its result (at
// once when called there). Work the event loop drops gives a default value,
// so a worker never waits for a main thread that is gone.
template <typename Work>
auto callOnMainThread(Work work) -> std::invoke_result_t<Work&>
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        runOnMainThreadAndWait([&work] { work(); });
    } else {
        std::optional<Result> result;
        runOnMainThreadAndWait([&work, &result] { result.emplace(work()); });
        return result ? std::move(*result) : Result{};
    }
}

} // namespace qm::nemotron
