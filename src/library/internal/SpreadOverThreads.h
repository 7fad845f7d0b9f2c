// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <future>
#include <vector>

namespace qm::library {

// Calls `each(i)` for every i below `count` on up to `threads` threads, the
// calling one among them, each taking every `threads`-th i from its own
// first; returns once all are done. For the index's decoding and cutting,
// where each i writes only its own slot of a result.
template <typename Each>
void spreadOverThreads(std::size_t count, std::size_t threads, const Each& each)
{
    const auto every = [&](std::size_t first) {
        for (std::size_t i = first; i < count; i += threads)
            each(i);
    };
    std::vector<std::future<void>> others;
    for (std::size_t t = 1; t < threads && t < count; ++t)
        others.push_back(std::async(std::launch::async, every, t));
    every(0);
    for (std::future<void>& other : others)
        other.get();
}

} // namespace qm::library
