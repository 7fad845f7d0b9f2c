// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/FolderSyncs.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace qm::library {

namespace {

// Spreads the flushes over at most eight threads, the caller's included, which draw places from
// one shared counter until none is left. Each result lands in its own descriptor's slot, so no
// lock is needed.
constexpr std::size_t mostThreads = 8;

} // namespace

std::optional<FailedSync> syncAll(const std::vector<int>& descriptors, const std::function<int(int)>& sync)
{
    std::vector<int> errors(descriptors.size(), 0);
    std::atomic<std::size_t> next{0};
    const auto syncSome = [&] {
        for (std::size_t at = next++; at < descriptors.size(); at = next++)
            errors[at] = sync(descriptors[at]);
    };
    {
        // The threads join as this block closes, so the errors are read only after every flush has
        // ended.
        std::vector<std::jthread> threads;
        const std::size_t wanted = std::min(mostThreads, descriptors.size());
        // Counts from 1 for the caller's share: 3 descriptors start 2 threads.
        for (std::size_t t = 1; t < wanted; ++t) {
            try {
                threads.emplace_back(syncSome);
            } catch (const std::system_error&) {
                break; // the calling thread flushes what no other took
            }
        }
        syncSome();
    }
    for (std::size_t at = 0; at < errors.size(); ++at) {
        if (errors[at] != 0)
            return FailedSync{at, errors[at]};
    }
    return std::nullopt;
}

} // namespace qm::library
