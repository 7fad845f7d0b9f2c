// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace qm {

// Runs `work(from, to)` over [0, count) in contiguous shares of at least
// `perShare` items, on at most four threads: for work on many files whose
// calls wait on the disk rather than on each other (reading heads, looking
// up file status). The first share runs on the calling thread, the others on
// threads of this call, joined before it returns; a thread that cannot be
// started leaves its share, and those after it, to the calling thread.
// Never Qt's global pool, which draws the window.
template <typename Work>
void inShares(std::size_t count, std::size_t perShare, const Work& work)
{
    const std::size_t most = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    const std::size_t shares = std::clamp<std::size_t>(count / std::max<std::size_t>(perShare, 1), 1, most);
    std::size_t leftHere = count;
    {
        std::vector<std::jthread> threads;
        for (std::size_t share = 1; share < shares; ++share) {
            const std::size_t from = count * share / shares;
            const std::size_t to = count * (share + 1) / shares;
            try {
                threads.emplace_back([&work, from, to] { work(from, to); });
            } catch (const std::system_error&) {
                leftHere = from;
                break;
            }
        }
        work(0, count / shares);
        if (leftHere < count)
            work(leftHere, count);
    }
}

} // namespace qm
