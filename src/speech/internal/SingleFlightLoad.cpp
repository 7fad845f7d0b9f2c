// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/internal/SingleFlightLoad.h"

#include "base/WorkPool.h"
#include "speech/internal/LoadOutcome.h"

namespace qm {

SingleFlightLoad::SingleFlightLoad(std::mutex& executor, IsLoaded isLoaded, Load load, WorkPool& loads)
    : m_executor(executor), m_isLoaded(std::move(isLoaded)), m_load(std::move(load)), m_loads(loads)
{
}

bool SingleFlightLoad::ensureLoaded(bool allowsDownload)
{
    std::shared_ptr<Flight> flight;
    bool joined = false;
    {
        std::lock_guard lock(m_executor);
        if (m_isLoaded())
            return true;
        if (m_flight) {
            if (!allowsDownload && m_flight->allowsDownload)
                return false;
            flight = m_flight;
            joined = true;
        } else {
            flight = startFlightLocked(allowsDownload);
        }
    }
    const bool loaded = flight->result.get();
    if (joined && loaded)
        return true;
    clearIfCurrent(flight->id);
    if (!joined)
        return loaded;
    // The joined load ended empty: this caller may download where it could not.
    return allowsDownload && !flight->allowsDownload ? ensureLoaded(true) : false;
}

void SingleFlightLoad::cancelLocked(bool forget)
{
    if (!m_flight)
        return;
    m_flight->stop.request_stop();
    if (forget)
        m_flight.reset();
}

std::shared_ptr<SingleFlightLoad::Flight> SingleFlightLoad::startFlightLocked(bool allowsDownload)
{
    auto flight = std::make_shared<Flight>();
    flight->id = QUuid::createUuid();
    flight->allowsDownload = allowsDownload;
    auto outcome = std::make_shared<LoadOutcome<bool>>();
    flight->result = outcome->result();
    m_flight = flight;
    // Not on the caller's thread: the load never inherits a lease or permit
    // its caller may hold, and a stop reaches it through its token.
    m_loads.start([load = m_load, allowsDownload, outcome, stop = flight->stop](std::stop_token pool) {
        const std::stop_callback forward(pool, [stop]() mutable { stop.request_stop(); });
        outcome->set(load(allowsDownload, stop.get_token()));
    });
    return flight;
}

void SingleFlightLoad::clearIfCurrent(const QUuid& id)
{
    std::lock_guard lock(m_executor);
    if (m_flight && m_flight->id == id)
        m_flight.reset();
}

} // namespace qm
