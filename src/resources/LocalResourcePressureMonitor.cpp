// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourcePressureMonitor.h"

#include "base/RequiredCollaborator.h"
#include "resources/internal/LinuxResourcePressureSignals.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "resources/SystemResourceProbe.h"

#include <limits>

namespace qm {

// Watches memory, thermal and power signals and passes debounced environment samples to the
// coordinator. Signals are posted to a serial queue, which remembers the last memory level, delays
// the sample and then reads the probe; a separate hand-over thread calls the coordinator.
// m_lifecycle keeps start() and stop() from overlapping, while m_lock guards the started flag and
// the generation number that ties work to one run. The pending work and the memory level have no
// lock because they are touched only in queue tasks.
LocalResourcePressureMonitor::LocalResourcePressureMonitor(std::shared_ptr<LocalResourceCoordinator> coordinator,
                                                           Options options)
    : m_coordinator(std::move(coordinator))
    , m_debounce(options.debounce)
    , m_probe(requiredCollaborator(options.probe, "LocalResourcePressureMonitor", "machine probe"))
    , m_signalSource(options.signalSource ? std::move(options.signalSource)
                                          : std::make_shared<LinuxResourcePressureSignals>())
    , m_queue(std::make_unique<SerialWorkQueue>(
          requiredCollaborator(options.clock, "LocalResourcePressureMonitor", "clock")))
{
}

std::shared_ptr<LocalResourcePressureMonitor> LocalResourcePressureMonitor::create(
    std::shared_ptr<LocalResourceCoordinator> coordinator, Options options)
{
    return std::shared_ptr<LocalResourcePressureMonitor>(
        new LocalResourcePressureMonitor(std::move(coordinator), std::move(options)));
}

LocalResourcePressureMonitor::~LocalResourcePressureMonitor()
{
    stop();
}

// Combines the two signals so that the memory level sets a floor and heat can only raise it. A
// warning with a fair thermal state gives serious, a warning with a critical one gives critical,
// and a normal memory level leaves the thermal state to decide. A missing thermal state counts as
// nominal.
LocalResourcePressure LocalResourcePressureMonitor::pressureLevel(MemoryPressureLevel memory,
                                                                  std::optional<ThermalState> thermal)
{
    const ThermalState state = thermal.value_or(ThermalState::nominal);
    switch (memory) {
    case MemoryPressureLevel::critical:
        return LocalResourcePressure::critical;
    case MemoryPressureLevel::warning:
        return state == ThermalState::critical ? LocalResourcePressure::critical : LocalResourcePressure::serious;
    case MemoryPressureLevel::normal:
        break;
    }
    return LocalResourceEnvironment::pressureOfThermalState(state);
}

bool LocalResourcePressureMonitor::isStarted() const
{
    std::lock_guard lock(m_lock);
    return m_isStarted;
}

bool LocalResourcePressureMonitor::isCurrent(std::uint64_t generation) const
{
    std::lock_guard lock(m_lock);
    return m_isStarted && m_generation == generation;
}

void LocalResourcePressureMonitor::start()
{
    std::lock_guard lifecycle(m_lifecycle);
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_isStarted)
            return;
        m_isStarted = true;
        // Each start and each stop takes a new number. Work bound to run 5 stays stale after a
        // stop makes it 6 and a restart makes it 7, which the started flag alone would not show.
        generation = ++m_generation;
    }
    // The handlers hold weak references, so the signal source does not keep the monitor alive, and
    // a signal that arrives after its destruction does nothing.
    const std::weak_ptr<LocalResourcePressureMonitor> weak = weak_from_this();
    ResourcePressureSignals::Handlers handlers;
    handlers.memoryPressure = [weak](MemoryPressureLevel level) {
        if (const auto monitor = weak.lock())
            monitor->postMemoryPressureEvent(level);
    };
    handlers.thermalStateChanged = [weak] {
        if (const auto monitor = weak.lock())
            monitor->requestSample(std::nullopt);
    };
    handlers.powerStateChanged = handlers.thermalStateChanged;
    // Called after m_lock is released, because a thermal or power handler takes that lock in
    // requestSample() and could otherwise block against this thread.
    m_signalSource->start(std::move(handlers));
    // The first sample does not wait for a signal, so the coordinator gets the current state after
    // the debounce delay.
    requestSample(generation);
}

void LocalResourcePressureMonitor::stop()
{
    std::lock_guard lifecycle(m_lifecycle);
    {
        std::lock_guard lock(m_lock);
        if (!m_isStarted)
            return;
        m_isStarted = false;
        ++m_generation;
    }
    m_signalSource->stop();
    const std::weak_ptr<LocalResourcePressureMonitor> weak = weak_from_this();
    if (weak.expired())
        return; // being destroyed: the queue drops its pending work with it
    // The cleanup runs as a queue task because the queue owns these two fields. Resetting the
    // level keeps a critical event from this run from colouring the samples of the next one.
    m_queue->post([weak] {
        if (const auto monitor = weak.lock()) {
            if (monitor->m_pendingWork)
                monitor->m_pendingWork->cancel();
            monitor->m_pendingWork.reset();
            monitor->m_currentMemoryEvent = MemoryPressureLevel::normal;
        }
    });
}

void LocalResourcePressureMonitor::requestSample(std::optional<std::uint64_t> generation)
{
    std::uint64_t target = 0;
    {
        std::lock_guard lock(m_lock);
        if (!m_isStarted)
            return;
        // Read under the same lock as the started flag, so a request without a number is tied to
        // the run that was active when it was made.
        target = generation.value_or(m_generation);
    }
    const std::weak_ptr<LocalResourcePressureMonitor> weak = weak_from_this();
    m_queue->post([weak, target] {
        if (const auto monitor = weak.lock())
            monitor->scheduleSample(target);
    });
}

void LocalResourcePressureMonitor::postMemoryPressureEvent(MemoryPressureLevel level)
{
    const std::weak_ptr<LocalResourcePressureMonitor> weak = weak_from_this();
    m_queue->post([weak, level] {
        if (const auto monitor = weak.lock())
            monitor->handleMemoryPressureEvent(level);
    });
}

void LocalResourcePressureMonitor::handleMemoryPressureEvent(MemoryPressureLevel level)
{
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        if (!m_isStarted)
            return;
        generation = m_generation;
    }
    // A warning never lowers a critical level; only a normal event does.
    if (level == MemoryPressureLevel::critical)
        m_currentMemoryEvent = MemoryPressureLevel::critical;
    else if (level == MemoryPressureLevel::warning) {
        if (m_currentMemoryEvent != MemoryPressureLevel::critical)
            m_currentMemoryEvent = MemoryPressureLevel::warning;
    } else
        m_currentMemoryEvent = MemoryPressureLevel::normal;
    scheduleSample(generation);
}

void LocalResourcePressureMonitor::scheduleSample(std::uint64_t generation)
{
    // Replacing the pending sample folds a burst into one. With a debounce of 500 ms, signals at
    // 0, 200 and 400 ms lead to a single sample at 900 ms.
    if (m_pendingWork)
        m_pendingWork->cancel();
    // The remembered level goes into every sample, so a thermal or power signal that replaces a
    // pending memory event does not lose its level.
    const MemoryPressureLevel memory = m_currentMemoryEvent;
    const std::weak_ptr<LocalResourcePressureMonitor> weak = weak_from_this();
    Clock& clock = m_queue->clock();
    // Capped at half the representable range so that adding a huge debounce to the current time
    // does not overflow.
    const auto delay = std::min<std::chrono::nanoseconds>(m_debounce, std::chrono::nanoseconds::max() / 2);
    m_pendingWork = m_queue->postAt(clock.now() + std::chrono::duration_cast<Clock::Duration>(delay),
                                    [weak, generation, memory] {
                                        if (const auto monitor = weak.lock())
                                            monitor->runSample(generation, memory);
                                    });
}

void LocalResourcePressureMonitor::runSample(std::uint64_t generation, MemoryPressureLevel memory)
{
    if (!isCurrent(generation))
        return; // scheduled before a stop or before a later start
    const SystemResourceReadings readings = m_probe.read();
    const LocalResourcePressure pressure = pressureLevel(memory, readings.thermalState);
    // Pressure and memory figures come from the same probe reading, so they describe the same
    // moment.
    const LocalResourceEnvironment environment = LocalResourceEnvironment::fromReadings(readings, pressure);
    // Handed over on the monitor's hand-over thread: the queue never waits for
    // the budget gate or an eviction. The thread takes the samples in order,
    // and one that a newer sample has overtaken meanwhile is dropped, so an
    // older sample never overwrites a newer one.
    const std::uint64_t sequence = m_newestHandOver->fetch_add(1) + 1;
    // The task captures shared copies of the coordinator and the counter and no pointer to the
    // monitor, so it does not rely on the monitor's fields.
    m_handOvers.start([coordinator = m_coordinator, environment, newest = m_newestHandOver,
                       sequence](std::stop_token stop) {
        if (newest->load() == sequence)
            coordinator->updateEnvironment(environment, std::move(stop));
    });
}

void LocalResourcePressureMonitor::waitUntilSignalsHandled()
{
    // Covers the queue only; updates already passed to the hand-over thread may still be running
    // when this returns.
    m_queue->sync();
}

} // namespace qm
