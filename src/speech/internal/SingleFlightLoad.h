// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/internal/LoadFlight.h"

#include <QUuid>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>

namespace qm {

class WorkPool;

// The single-flight rule of an engine's model load: however many callers ask
// at once, one load runs, on a thread of the engine's pool, and the others
// join it. A
// caller that may not download never waits for a load that may; a caller that
// may download and joined one that could not starts a downloading load when
// the joined one ends empty. A record is cleared only by a waiter that finds
// the same flight still recorded, so a newer flight is never cleared by the
// late waiters of an older one.
class SingleFlightLoad {
public:
    // The load itself: true when the engine is ready at its end. Runs on the
    // pool and must not throw; it stops at its next check once `token` is
    // stopped, which a drain of the pool or the quit also does.
    using Load = std::function<bool(bool allowsDownload, std::stop_token token)>;
    // Whether the engine is ready; called with the engine's mutex held.
    using IsLoaded = std::function<bool()>;

    // `executor` is the engine's mutex, which guards its state and this record.
    // `loads` runs the loads; a load it drops unrun ends empty. The engine owns
    // it and destroys it before whatever the load touches.
    SingleFlightLoad(std::mutex& executor, IsLoaded isLoaded, Load load, WorkPool& loads);
    SingleFlightLoad(const SingleFlightLoad&) = delete;
    SingleFlightLoad& operator=(const SingleFlightLoad&) = delete;

    // True when the engine is ready, at once or after the load this caller
    // started or joined. Blocking; never fails.
    bool ensureLoaded(bool allowsDownload);

    // With the executor held: stops the recorded flight's load and, when
    // `forget` is set, clears the record.
    void cancelLocked(bool forget);

private:
    using Flight = LoadFlight;

    std::shared_ptr<Flight> startFlightLocked(bool allowsDownload);
    void clearIfCurrent(const QUuid& id);

    std::mutex& m_executor;
    const IsLoaded m_isLoaded;
    const Load m_load;
    WorkPool& m_loads;
    std::shared_ptr<Flight> m_flight;
};

} // namespace qm
