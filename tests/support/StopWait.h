// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace qm::test {

// Blocks the calling thread until `token` is stopped, as work that runs until
// it is cancelled (a transfer, a load) does in a fake.
inline void waitForStop(std::stop_token token)
{
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    stopped.wait(lock, token, [] { return false; });
}

} // namespace qm::test
