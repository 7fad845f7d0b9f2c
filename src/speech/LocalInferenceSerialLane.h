// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace qm {

// A first-in-first-out lane for local inference: whole transcriptions on one
// engine follow one another in the order their callers arrived. Taking the
// lane ignores cancellation on purpose: a caller that gave up still gets the
// lane in its turn and releases it at once, so the order of the others holds.
class LocalInferenceSerialLane {
public:
    LocalInferenceSerialLane() = default;
    LocalInferenceSerialLane(const LocalInferenceSerialLane&) = delete;
    LocalInferenceSerialLane& operator=(const LocalInferenceSerialLane&) = delete;

    // Takes the lane at once when it is free; otherwise waits behind every
    // caller that arrived earlier. Blocking; never fails.
    void acquire();
    // Hands the lane to the longest waiter, or frees it when nobody waits.
    void release();

    bool isAvailable() const;
    int waiterCount() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_handedOver;
    bool m_available = true;
    std::deque<std::uint64_t> m_waiters;
    std::uint64_t m_nextTicket = 0;
    // The ticket the lane was last handed to; its waiter owns the lane.
    std::uint64_t m_handedTo = 0;
    bool m_handed = false;
};

// Holds the lane from construction to destruction.
class LaneHold {
public:
    explicit LaneHold(LocalInferenceSerialLane& lane) : m_lane(lane) { m_lane.acquire(); }
    ~LaneHold() { m_lane.release(); }
    LaneHold(const LaneHold&) = delete;
    LaneHold& operator=(const LaneHold&) = delete;

private:
    LocalInferenceSerialLane& m_lane;
};

} // namespace qm
