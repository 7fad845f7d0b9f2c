// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"

#include <stop_token>
#include <utility>

namespace qm::internal {

// Runs heavy local media work under the machine's single compute permit with
// the workload `documents`. The release is awaited on every path, so the next
// step finds the permit free.
template <typename Work>
auto withDocumentsPermit(LocalComputeCoordinator& coordinator, const std::stop_token& token, Work&& work)
{
    const auto permit = coordinator.acquire(LocalComputeCoordinator::Workload::documents, token);
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            permit->release().wait();
        } else {
            auto result = work();
            permit->release().wait();
            return result;
        }
    } catch (...) {
        permit->release().wait();
        throw;
    }
}

} // namespace qm::internal
