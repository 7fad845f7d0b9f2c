// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourcePressureMonitor.h"

#include "support/resources/ResourceTestSupport.h"
#include "resources/ResourcePressureSignals.h"
#include "resources/SystemResourceProbe.h"
#include "support/EventLoop.h"
#include "support/WiringFault.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace std::chrono_literals;
using test::GiB;
using Level = SystemResourceReadings::MemoryPressureLevel;
using Thermal = SystemResourceReadings::ThermalState;
using P = LocalResourcePressure;

// Readings the test sets; counts how often the monitor samples.
class FakeProbe final : public SystemResourceProbe {
public:
    // Counts and copies under one lock, because the monitor samples from its queue while the test
    // changes and counts the readings.
    SystemResourceReadings read() const override
    {
        std::lock_guard lock(m_mutex);
        ++m_reads;
        return m_readings;
    }
    // The change runs with the mutex held, so it must not call back into this probe: the mutex is
    // not recursive. Fields it leaves alone keep their values from earlier calls.
    void set(std::function<void(SystemResourceReadings&)> change)
    {
        std::lock_guard lock(m_mutex);
        change(m_readings);
    }
    int reads() const
    {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }

private:
    mutable std::mutex m_mutex;
    mutable int m_reads = 0;
    SystemResourceReadings m_readings = [] {
        SystemResourceReadings r;
        // Differs from the coordinator's 16 GiB at the start, so seeing 8 GiB there proves that a
        // sample has arrived.
        r.physicalMemoryBytes = 8 * GiB;
        return r;
    }();
};

// Signals delivered by the test.
class ManualSignals final : public ResourcePressureSignals {
public:
    void start(Handlers handlers) override
    {
        ++starts;
        m_handlers = std::move(handlers);
    }
    void stop() override
    {
        ++stops;
        // With the handlers dropped, a signal sent after stop() reaches nobody; the senders below
        // test for an empty handler before calling it.
        m_handlers = {};
    }
    void memory(Level level) { if (m_handlers.memoryPressure) m_handlers.memoryPressure(level); }
    void thermal() { if (m_handlers.thermalStateChanged) m_handlers.thermalStateChanged(); }
    void power() { if (m_handlers.powerStateChanged) m_handlers.powerStateChanged(); }

    // Public counters let the tests see whether a repeated start() or stop() on the monitor
    // reached the source again.
    int starts = 0;
    int stops = 0;

private:
    Handlers m_handlers;
};

// Gives the monitor a clock, probe and signal source that the test controls. A signal schedules a
// sample 250 ms ahead on the monitor's queue; the sample reads the probe, and the result is handed
// to the coordinator, which updates its environment and budget. The tests therefore send a signal,
// settle, advance the clock and then wait for the coordinator to catch up.
class LocalResourcePressureMonitorTest : public ::testing::Test {
protected:
    // The monitor gets plain pointers to the clock and the probe. Both are declared before it, so
    // they exist when it is made and are destroyed after the fixture has let go of it.
    ManualClock clock;
    FakeProbe probe;
    std::shared_ptr<ManualSignals> signalSource = std::make_shared<ManualSignals>();
    std::shared_ptr<LocalResourceCoordinator> coordinator =
        LocalResourceCoordinator::create(LocalComputeCoordinator::create(), test::sixteenGiBMachine());
    std::shared_ptr<LocalResourcePressureMonitor> monitor = LocalResourcePressureMonitor::create(coordinator, [this] {
        LocalResourcePressureMonitor::Options options;
        options.clock = &clock;
        options.probe = &probe;
        options.signalSource = signalSource;
        return options;
    }());

    // Moves time on and waits until the queue has run what fell due.
    void advance(Clock::Duration by)
    {
        clock.advance(by);
        monitor->waitUntilSignalsHandled();
    }
    // Waits without moving time. Used between a signal and advance(), it makes sure the delay is
    // counted from the present time; otherwise the clock could move before the signal was handled
    // and the sample would fall due late.
    void settle() { monitor->waitUntilSignalsHandled(); }
    ::testing::AssertionResult coordinatorSees(std::function<bool(const LocalResourceEnvironment&)> predicate)
    {
        // The hand-over reaches the coordinator some time after the sample was taken, so a fresh
        // snapshot is examined until the predicate holds or the wait gives up.
        return QM_PUMP_UNTIL(predicate(coordinator->currentSnapshot().environment));
    }
    // Leaves one sample read and delivered, the baseline for the counts in the tests. A failed
    // ASSERT in here leaves this helper but not the test that called it.
    void startAndTakeFirstSample()
    {
        monitor->start();
        settle();
        advance(250ms);
        ASSERT_EQ(probe.reads(), 1);
        ASSERT_TRUE(coordinatorSees([](const auto& e) { return e.physicalMemoryBytes == 8 * GiB; }));
    }
};

// A monitor made without the clock or the probe names what it lacks, rather
// than timing its samples on the system clock or reading this machine.
TEST_F(LocalResourcePressureMonitorTest, OneMadeWithoutItsClockOrProbeIsAWiringFault)
{
    const struct {
        const char* missing;
        void (*leaveOut)(LocalResourcePressureMonitor::Options&);
    } cases[] = {
        {"clock", [](LocalResourcePressureMonitor::Options& o) { o.clock = nullptr; }},
        {"machine probe", [](LocalResourcePressureMonitor::Options& o) { o.probe = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        LocalResourcePressureMonitor::Options options;
        options.clock = &clock;
        options.probe = &probe;
        options.signalSource = std::make_shared<ManualSignals>();
        // All the parts are filled in first and one is then taken away, so the fault can name that
        // part alone.
        c.leaveOut(options);
        EXPECT_EQ(test::wiringFaultOf([&] { LocalResourcePressureMonitor::create(coordinator, options); }),
                  std::string("LocalResourcePressureMonitor was made without its ") + c.missing);
    }
}

TEST_F(LocalResourcePressureMonitorTest, ABurstOfSignalsYieldsOneSampleAfterTheLastOne)
{
    startAndTakeFirstSample();
    probe.set([](auto& r) { r.physicalMemoryBytes = 32 * GiB; });

    // Counting from here, the signals arrive at 0, 50 and 100 ms. Each one starts the 250 ms
    // afresh, so the sample is due at 350 ms: nothing at 349, one read at 350. A delay counted
    // from the first signal would have sampled at 250.
    signalSource->thermal();
    settle();
    advance(50ms);
    signalSource->power();
    settle();
    advance(50ms);
    signalSource->memory(Level::normal);
    settle();

    advance(249ms);
    EXPECT_EQ(probe.reads(), 1); // still quiet for less than the delay
    advance(1ms);
    EXPECT_EQ(probe.reads(), 2);
    EXPECT_TRUE(coordinatorSees([](const auto& e) { return e.physicalMemoryBytes == 32 * GiB; }));
    advance(1s);
    EXPECT_EQ(probe.reads(), 2); // no signal, no sample
}

TEST_F(LocalResourcePressureMonitorTest, AWarningNeverLowersCriticalMemoryPressure)
{
    startAndTakeFirstSample();
    signalSource->memory(Level::critical);
    // Both levels arrive within one delay, so a single sample follows. Keeping just the latest
    // level would report serious here instead of critical.
    signalSource->memory(Level::warning);
    settle();
    advance(250ms);
    EXPECT_TRUE(coordinatorSees([](const auto& e) { return e.pressure == P::critical; }));

    // Makes the next result fair rather than nominal: the pressure then comes from the temperature
    // alone, which shows that a normal signal does clear the critical level.
    probe.set([](auto& r) { r.thermalState = Thermal::fair; });
    signalSource->memory(Level::normal);
    settle();
    advance(250ms);
    EXPECT_TRUE(coordinatorSees([](const auto& e) { return e.pressure == P::fair; }));
}

// The result is the stronger of the two sides. A memory warning counts as serious, so with a fair
// thermal state it gives serious, and with a critical one critical. An unknown thermal state adds
// nothing.
TEST_F(LocalResourcePressureMonitorTest, CombinesMemoryLevelAndThermalState)
{
    struct Case {
        Level memory;
        std::optional<Thermal> thermal;
        P expected;
    };
    const std::vector<Case> cases = {
        {Level::critical, Thermal::nominal, P::critical}, {Level::critical, Thermal::critical, P::critical},
        {Level::warning, Thermal::nominal, P::serious},   {Level::warning, Thermal::fair, P::serious},
        {Level::warning, Thermal::serious, P::serious},   {Level::warning, Thermal::critical, P::critical},
        {Level::normal, Thermal::nominal, P::nominal},    {Level::normal, Thermal::fair, P::fair},
        {Level::normal, Thermal::serious, P::serious},    {Level::normal, Thermal::critical, P::critical},
        {Level::normal, std::nullopt, P::nominal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalResourcePressureMonitor::pressureLevel(c.memory, c.thermal), c.expected);
}

TEST_F(LocalResourcePressureMonitorTest, StopDropsTheScheduledSample)
{
    startAndTakeFirstSample();
    signalSource->thermal();
    // Makes sure that the sample is really scheduled before stop(), so there is something to drop.
    settle();
    monitor->stop();
    monitor->stop();
    advance(1s);
    EXPECT_EQ(probe.reads(), 1);
    // The second stop() does not reach the source.
    EXPECT_EQ(signalSource->stops, 1);
    signalSource->thermal(); // a late signal from a stopped source changes nothing
    advance(1s);
    EXPECT_EQ(probe.reads(), 1);
}

TEST_F(LocalResourcePressureMonitorTest, ARestartBeginsFromNormalMemoryAndSamplesAgain)
{
    monitor->start();
    // A second start() while running must not subscribe to the source again.
    monitor->start();
    EXPECT_EQ(signalSource->starts, 1);
    settle();
    advance(250ms);
    signalSource->memory(Level::critical);
    settle();
    advance(250ms);
    ASSERT_TRUE(coordinatorSees([](const auto& e) { return e.pressure == P::critical; }));

    monitor->stop();
    monitor->start();
    EXPECT_EQ(signalSource->starts, 2);
    // Taken before the clock moves, so the sample due after the restart is not yet in it.
    const int before = probe.reads();
    settle();
    advance(250ms);
    EXPECT_EQ(probe.reads(), before + 1);
    // No memory signal came after the restart. The critical level from before must have been
    // forgotten, or it would still show here.
    EXPECT_TRUE(coordinatorSees([](const auto& e) { return e.pressure == P::nominal; }));
}

TEST_F(LocalResourcePressureMonitorTest, LowPowerModeReachesTheBudget)
{
    startAndTakeFirstSample();
    probe.set([](auto& r) {
        // The budget expected below is for a 16 GiB machine, whereas the probe starts out with 8
        // GiB.
        r.physicalMemoryBytes = 16 * GiB;
        r.lowPowerMode = true;
    });
    signalSource->power();
    settle();
    advance(250ms);
    EXPECT_TRUE(coordinatorSees([](const auto& e) { return e.lowPowerMode; }));
    EXPECT_EQ(coordinator->currentSnapshot().budget.unifiedMemoryBytes, 10'307'921'510u); // 80 % of 12 GiB
}

TEST_F(LocalResourcePressureMonitorTest, CriticalPressureFromASignalUnloadsIdleWorkers)
{
    test::UnloadLog log;
    coordinator->registerWorker(test::worker("idle", GiB, log.action("idle")), true);
    startAndTakeFirstSample();
    signalSource->memory(Level::critical);
    settle();
    advance(250ms);
    // The unload happens as part of the hand-over to the coordinator, after the sample itself, so
    // it has to be waited for.
    EXPECT_TRUE(QM_PUMP_UNTIL(log.unloaded() == std::vector<QString>{"idle"}));
}

// The hand-overs wait for the budget gate, which the test holds: they reach the
// coordinator in order once it is free, one a newer sample overtook is dropped,
// and the monitor's going stops the one still waiting, which never lands.
TEST_F(LocalResourcePressureMonitorTest, HandOversLandInOrderAndTheMonitorsGoingStopsTheOneWaiting)
{
    // While the test holds the gate no hand-over can land, which lets several samples pile up
    // behind it.
    const QUuid holder = coordinator->budgetGate().acquire();
    monitor->start();
    settle();
    advance(250ms);
    // Makes sure the first hand-over, with 8 GiB, is already waiting before newer samples are
    // taken.
    ASSERT_TRUE(QM_PUMP_UNTIL(coordinator->budgetGate().waiterCount() == 1));
    for (const std::uint64_t memory : {32 * GiB, 64 * GiB}) {
        probe.set([memory](auto& r) { r.physicalMemoryBytes = memory; });
        signalSource->thermal();
        settle();
        advance(250ms);
    }
    // A blocked hand-over does not hold up the sampling: all three reads have happened with the
    // gate still taken.
    ASSERT_EQ(probe.reads(), 3);
    coordinator->budgetGate().release(holder);
    // The last sample must win. If the hand-overs landed out of order, the coordinator could be
    // left with 8 or 32 GiB.
    EXPECT_TRUE(coordinatorSees([](const auto& e) { return e.physicalMemoryBytes == 64 * GiB; }));

    const QUuid again = coordinator->budgetGate().acquire();
    probe.set([](auto& r) { r.physicalMemoryBytes = 4 * GiB; });
    signalSource->thermal();
    settle();
    advance(250ms);
    // The hand-over must be waiting before the monitor goes, or there would be nothing to stop.
    ASSERT_TRUE(QM_PUMP_UNTIL(coordinator->budgetGate().waiterCount() == 1));
    monitor.reset();
    EXPECT_EQ(coordinator->budgetGate().waiterCount(), 0u) << "the waiting hand-over was stopped and waited for";
    coordinator->budgetGate().release(again);
    // Lets anything still queued for the main thread run, so that a late hand-over of 4 GiB would
    // show in the check below.
    test::drainMainThread();
    EXPECT_EQ(coordinator->currentSnapshot().environment.physicalMemoryBytes, 64 * GiB);
}

} // namespace
} // namespace qm
