// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUuid>

#include <future>
#include <stop_token>

namespace qm {

// One model load in flight, as an engine records it so that later callers
// join it: its id (a waiter clears the record only while the same flight is
// still recorded), whether it may download, its result, and its stop.
struct LoadFlight {
    QUuid id;
    bool allowsDownload = false;
    std::shared_future<bool> result;
    std::stop_source stop;
};

} // namespace qm
