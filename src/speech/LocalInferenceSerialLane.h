// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace qm {

// A first-in-first-out lane for the steps of one local model (a load, one
// inference, an unload). Each engine owns its own lane; lanes are never shared
// across the process.
//
// The lane is not re-entrant and does not record its holder: a holder that
// takes it again waits behind itself for ever. A release hands the lane
// straight to the first waiter, so a newcomer arriving in between queues
// behind. Taking the lane ignores cancellation on purpose: a caller that gave
// up while parked still gets the lane in its turn and releases it at once, so
// the order of the others holds.
class LocalInferenceSerialLane {
public:
    LocalInferenceSerialLane() = default;
    LocalInferenceSerialLane(const LocalInferenceSerialLane&) = delete;
    LocalInferenceSerialLane& operator=(const LocalInferenceSerialLane&) = delete;

    // Takes the lane at once when it is free; otherwise parks the calling
    // thread behind every caller that arrived earlier. Never fails.
    void acquire();
    // Never blocks: runs `onHeld` at once on this thread when the lane is
    // free, otherwise parks it and runs it on the thread whose release hands
    // the lane over. The callback holds the lane and must release it.
    void acquireThen(std::function<void()> onHeld);
    // Hands the lane to the first waiter, or frees it when nobody waits.
    void release();
    // Returns once every caller that held or awaited the lane before this call
    // has released it; leaves the lane as it was.
    void barrier();

    bool isAvailable() const;
    int waiterCount() const;

    // Holds the lane from construction to destruction, so every way out of a
    // step gives it back.
    class Hold {
    public:
        explicit Hold(LocalInferenceSerialLane& lane) : m_lane(lane) { m_lane.acquire(); }
        ~Hold() { m_lane.release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        LocalInferenceSerialLane& m_lane;
    };

private:
    mutable std::mutex m_lock;
    std::condition_variable m_handedOver;
    bool m_available = true;
    // Each parked caller is the step that resumes it.
    std::deque<std::function<void()>> m_waiters;
};

} // namespace qm
