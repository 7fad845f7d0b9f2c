// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace qm::library {

// One flush that failed: the place of its descriptor and the error number.
struct FailedSync {
    std::size_t at = 0;
    int error = 0;
};

// Calls `sync` (0 or an error number) for every descriptor, several at once
// on threads of their own, and returns once all are done: the first in
// order that failed, or none. Each flush waits for the disk, and the file
// system commits the flushes that wait together at once: a removal that
// flushed a hundred folders one after another spent most of its time there.
// `sync` is called from those threads at once.
std::optional<FailedSync> syncAll(const std::vector<int>& descriptors, const std::function<int(int)>& sync);

} // namespace qm::library
