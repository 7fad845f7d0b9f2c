// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "base/SerialWorkQueue.h"
#include "base/WorkPool.h"
#include "core/roles/ResourcePressureMonitoring.h"
#include "resources/LocalResourcePressure.h"
#include "resources/SystemResourceReadings.h"

#include <chrono>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

class LocalResourceCoordinator;
class ResourcePressureSignals;
class SystemResourceProbe;

// Turns the system's signals about memory pressure, heat and low-power mode into
// environment samples for the resource coordinator, so the budget shrinks under
// pressure and idle models are unloaded. It does not poll: after each signal,
// once the signals have been quiet for the debounce delay, it takes one sample
// and hands it to `LocalResourceCoordinator::updateEnvironment` on a thread of
// its own (the monitor never waits for the coordinator). Every signal is handled on the
// monitor's own serial queue; work scheduled before a `stop` or a later `start`
// recognises itself as stale by its generation and does nothing. The start-up
// steps and the quit sequence reach it as the pressure-monitoring role.
class LocalResourcePressureMonitor final : public ResourcePressureMonitoring,
                                           public std::enable_shared_from_this<LocalResourcePressureMonitor> {
public:
    using MemoryPressureLevel = SystemResourceReadings::MemoryPressureLevel;
    using ThermalState = SystemResourceReadings::ThermalState;

    struct Options {
        std::chrono::nanoseconds debounce = std::chrono::milliseconds(250);
        Clock* clock = nullptr;                        // required: times the debounce
        const SystemResourceProbe* probe = nullptr;    // required: read for each sample
        std::shared_ptr<ResourcePressureSignals> signalSource; // default: this machine's signals
    };

    static std::shared_ptr<LocalResourcePressureMonitor> create(std::shared_ptr<LocalResourceCoordinator> coordinator,
                                                                Options options);
    ~LocalResourcePressureMonitor() override;
    LocalResourcePressureMonitor(const LocalResourcePressureMonitor&) = delete;
    LocalResourcePressureMonitor& operator=(const LocalResourcePressureMonitor&) = delete;

    // Both are safe to call repeatedly and from any thread; only the first
    // `start` after creation or after `stop` acts, and a first sample follows it
    // one debounce delay later.
    void start() override;
    void stop() override;
    bool isStarted() const;

    // Memory level and thermal state combined. A missing thermal state counts as nominal.
    static LocalResourcePressure pressureLevel(MemoryPressureLevel memory, std::optional<ThermalState> thermal);

    // Blocks until the signals delivered so far have been handled on the queue (tests).
    void waitUntilSignalsHandled();

private:
    LocalResourcePressureMonitor(std::shared_ptr<LocalResourceCoordinator> coordinator, Options options);

    void requestSample(std::optional<std::uint64_t> generation);
    void postMemoryPressureEvent(MemoryPressureLevel level);
    void handleMemoryPressureEvent(MemoryPressureLevel level);
    void scheduleSample(std::uint64_t generation);
    void runSample(std::uint64_t generation, MemoryPressureLevel memory);
    bool isCurrent(std::uint64_t generation) const;

    const std::shared_ptr<LocalResourceCoordinator> m_coordinator;
    const std::chrono::nanoseconds m_debounce;
    const SystemResourceProbe& m_probe;
    const std::shared_ptr<ResourcePressureSignals> m_signalSource;

    std::mutex m_lifecycle; // serialises start and stop as a whole
    mutable std::mutex m_lock;
    bool m_isStarted = false;
    std::uint64_t m_generation = 0;

    // Touched only on the queue.
    std::shared_ptr<SerialWorkQueue::ScheduledWork> m_pendingWork;
    MemoryPressureLevel m_currentMemoryEvent = MemoryPressureLevel::normal;
    // The number of the newest sample; a hand-over of an older one is dropped.
    std::shared_ptr<std::atomic<std::uint64_t>> m_newestHandOver = std::make_shared<std::atomic<std::uint64_t>>(0);

    // The hand-overs to the coordinator, one at a time and in order. Before
    // the queue, whose work starts them: the queue's thread stops first, then
    // this drain stops the hand-over under way and waits for it.
    WorkPool m_handOvers;
    std::unique_ptr<SerialWorkQueue> m_queue; // last: its thread stops before the rest goes
};

} // namespace qm
