// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalInstallFlights.h"

#include "base/CancellationError.h"
#include "models/ModelTestSupport.h"
#include "support/EventLoop.h"
#include "support/StopWait.h"
#include "support/WatchedThread.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <thread>

namespace qm {
namespace {

using DownloadError = RegionalModelDownloader::DownloadError;
using DownloadProgress = RegionalModelDownloader::DownloadProgress;
using Status = RegionalModelDistribution::ManifestStatus;
using Region = RegionalModelDistribution::RegionPreference;
using namespace std::chrono_literals;

// An install whose progress and end the test controls: it reports `holding`
// bytes until released, then the scripted reports, then its result.
class ScriptedInstall {
public:
    // Holds the install open until release() or a stop, then plays out its script. It ends in one
    // of three ways: CancellationError while still held, the scripted failure, or the install
    // path.
    QString run(const RegionalInstallFlights::InstallRequest& request,
                const RegionalInstallFlights::ProgressHandler& progress, std::stop_token token)
    {
        // Counted before anything can throw, so a run that is later cancelled still shows up in
        // the tests' call counts.
        ++calls;
        // Reports again every millisecond, as a transfer does, so a caller
        // that joins later hears from it too; a release or a stop ends the
        // pause at once.
        std::unique_lock lock(m_mutex);
        // The release flag is tested before the stop, so a run that has been released finishes its
        // script even if a stop arrives as well. While it is held, a stop wakes the wait below and
        // the next pass throws.
        while (!m_released) {
            if (token.stop_requested())
                throw CancellationError();
            // The handler is outside code that may block or take its own locks. Calling it with
            // m_mutex held would keep release() waiting on it.
            lock.unlock();
            progress({request.pack.id, QStringLiteral("model.bin"), RegionalModelDistribution::Provider::objectStorage,
                      holding, 1000});
            lock.lock();
            // The returned value can be ignored, because the loop checks both the flag and the
            // token again whatever ended the wait: release, stop or the 1 ms timeout.
            m_changed.wait_for(lock, token, 1ms, [this] { return m_released; });
        }
        lock.unlock();
        // These reports follow without pauses or stop checks. They name another provider than the
        // held phase did, as if the transfer had moved to a second source.
        for (qint64 bytes : afterRelease)
            progress({request.pack.id, QStringLiteral("model.bin"), RegionalModelDistribution::Provider::yandexDisk,
                      bytes, 1000});
        // Read without the lock, so a test may change `failure` only while no run is in progress:
        // before the first start, or after its callers have ended.
        if (failure)
            std::rethrow_exception(failure);
        // For the fixture's pack this gives "/models/voice-pack", the value the tests compare
        // with.
        return QStringLiteral("/models/") + request.pack.installDirectory;
    }

    void release()
    {
        {
            // The flag is set under the mutex so that a run between its check and its wait cannot
            // miss it. It is never cleared, so a run started after release() skips the held phase.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }

    // Atomic because runs increment it on another thread than the one on which the test reads it.
    std::atomic<int> calls = 0;
    qint64 holding = 100;
    // The step back from 500 to 300 is deliberate: it lets a test check that callers are still
    // shown rising progress.
    std::vector<qint64> afterRelease{500, 300, 1000};
    // Null means the run succeeds.
    std::exception_ptr failure;

private:
    std::mutex m_mutex;
    // The `_any` variant is needed because std::condition_variable has no wait that takes a stop
    // token.
    std::condition_variable_any m_changed;
    bool m_released = false;
};

// One caller on its own thread, recording what it sees.
struct Caller {
    // Each Caller has a stop source of its own, so one can leave without touching the others that
    // share its flight.
    std::stop_source stop;
    std::mutex lock;
    // Written under `lock`. The tests read it without the lock, but not before ended() has
    // reported true.
    std::vector<qint64> seen;
    // A promise hands out its future once, so joined() may be called once per Caller, and a Caller
    // may be started once.
    std::promise<void> firstReport;
    // Guards firstReport: setting a promise a second time would throw from inside the progress
    // handler.
    bool reported = false;
    std::future<QString> result;
    test::WatchedThread thread;

    // The task keeps its own copy of the pack but refers to `flights` and to this Caller, so both
    // must outlive it. Whatever ensureInstalled throws is stored in `result` and comes out of
    // get().
    void start(RegionalInstallFlights& flights, const RegionalModelDistribution::Pack& pack,
               Status status = Status::released)
    {
        // The async policy forces a separate thread. A deferred task would not run until get(),
        // and the timed waits below would never see it ready.
        result = std::async(std::launch::async, [this, &flights, pack, status] {
            // Marked before the blocking call, so that a test can ask through `thread` whether
            // this caller is waiting.
            thread.markCurrent();
            return flights.ensureInstalled(pack, status, Region::automatic, std::nullopt,
                                           [this](const DownloadProgress& report) {
                                               std::lock_guard guard(lock);
                                               seen.push_back(report.completedBytes);
                                               if (!std::exchange(reported, true))
                                                   firstReport.set_value();
                                           },
                                           stop.get_token());
        });
    }

    // True once a report has arrived, which proves that the caller is attached to a running
    // flight. The 10 s limit turns a hang into a test failure.
    bool joined() { return firstReport.get_future().wait_for(10s) == std::future_status::ready; }
    // Waits without taking the result, so it has to come before result.get(), which leaves the
    // future invalid.
    bool ended() { return result.wait_for(10s) == std::future_status::ready; }
};

// Member order matters here: `flights` is built from `downloader` and its callback uses `install`,
// so both are declared before it and destroyed after it.
class RegionalInstallFlightsTest : public ::testing::Test {
protected:
    RegionalInstallFlightsTest()
        : downloader(configuration())
        , flights(downloader, [this](const auto& request, const auto& progress, std::stop_token token) {
            return install.run(request, progress, token);
        })
        , pack(test::makePack(QStringLiteral("voice-pack")).pack)
    {
    }

    static RegionalModelDownloader::Configuration configuration()
    {
        RegionalModelDownloader::Configuration configuration;
        configuration.rootURL = test::freshFolder(QStringLiteral("models"));
        configuration.localReuseRoots = QStringList();
        return configuration;
    }

    ScriptedInstall install;
    RegionalModelDownloader downloader;
    RegionalInstallFlights flights;
    RegionalModelDistribution::Pack pack;
};

// The install is released only after both callers have joined. Released earlier, the first flight
// could end before the second caller arrived, and that caller would start a run of its own.
TEST_F(RegionalInstallFlightsTest, CallersShareOneFlightAndSeeTheSameRisingProgress)
{
    Caller first;
    Caller second;
    first.start(flights, pack);
    ASSERT_TRUE(first.joined());
    second.start(flights, pack);
    ASSERT_TRUE(second.joined());
    EXPECT_TRUE(flights.hasFlightFor(downloader.installDirectory(pack)));
    install.release();

    ASSERT_TRUE(first.ended() && second.ended());
    EXPECT_EQ(first.result.get(), QStringLiteral("/models/voice-pack"));
    EXPECT_EQ(second.result.get(), QStringLiteral("/models/voice-pack"));
    EXPECT_EQ(install.calls, 1);
    // The drop from 500 to 300 is delivered as 500; both see the same values.
    EXPECT_TRUE(std::is_sorted(first.seen.begin(), first.seen.end()));
    EXPECT_EQ(first.seen.back(), 1000);
    // The second caller joined later and may have missed early reports. This check also protects
    // the next one, which reads as many elements of first.seen as second.seen holds.
    ASSERT_LE(second.seen.size(), first.seen.size());
    // Compared from the end, since only the tails must agree: 100, 100, 500, 500, 1000 against
    // 100, 500, 500, 1000 passes.
    EXPECT_TRUE(std::equal(second.seen.rbegin(), second.seen.rend(), first.seen.rbegin()));
    // By the time the callers have their results, the flight must already be gone, or a new
    // request could attach to a finished one.
    EXPECT_FALSE(flights.hasFlightFor(downloader.installDirectory(pack)));
}

// The leaving caller has to end while the install is still held, which shows that its departure
// neither waits for the work nor stops it.
TEST_F(RegionalInstallFlightsTest, OneCallerLeavesPromptlyWhileTheOtherGetsTheResult)
{
    Caller leaving;
    Caller staying;
    leaving.start(flights, pack);
    ASSERT_TRUE(leaving.joined());
    staying.start(flights, pack);
    ASSERT_TRUE(staying.joined());

    leaving.stop.request_stop();
    ASSERT_TRUE(leaving.ended());
    EXPECT_THROW(leaving.result.get(), CancellationError);

    install.release();
    ASSERT_TRUE(staying.ended());
    EXPECT_EQ(staying.result.get(), QStringLiteral("/models/voice-pack"));
    // A count of one shows that the remaining caller kept the original flight and was not moved to
    // a restarted one.
    EXPECT_EQ(install.calls, 1);
}

// Work whose first run winds down only when the test lets it, so a caller can
// arrive while the flight no longer accepts callers. Later runs succeed.
class WindingDownInstall {
public:
    // The first run reports once, waits for the stop, announces it and then blocks until the test
    // allows the end. Later runs return a different path, so the result tells which run served a
    // caller.
    QString run(const RegionalInstallFlights::ProgressHandler& progress, std::stop_token token)
    {
        if (++calls > 1)
            return QStringLiteral("/models/fresh");
        progress({QStringLiteral("voice-pack"), QStringLiteral("a"), RegionalModelDistribution::Provider::upstream, 1, 2});
        test::waitForStop(token);
        // Reached by the first run alone, which matters because the promise can be set only once.
        stopSeen.set_value();
        // This wait ignores the stop token on purpose: it keeps the flight in its cancelled but
        // unfinished state for as long as the test needs.
        mayEnd.wait();
        throw CancellationError();
    }

    std::atomic<int> calls = 0;
    std::promise<void> stopSeen;
    std::promise<void> allowEnd;
    // Initialised from allowEnd, so it must be declared after it.
    std::shared_future<void> mayEnd = allowEnd.get_future().share();
};

// Adds a second flights object over the same downloader, whose work is the slow kind, and leaves
// the base fixture's `flights` idle.
class WindingDownFlightsTest : public RegionalInstallFlightsTest {
protected:
    // The only caller leaves; returns once the flight's work has seen the stop.
    void leaveTheOnlyCaller()
    {
        only.start(slow, pack);
        ASSERT_TRUE(only.joined());
        only.stop.request_stop();
        // The caller ends although the work is still blocked on mayEnd, so leaving does not depend
        // on the work finishing.
        ASSERT_TRUE(only.ended());
        EXPECT_THROW(only.result.get(), CancellationError);
        // After this the stop has reached the work, and the flight is certain to be winding down
        // when the test's next caller arrives.
        ASSERT_EQ(work.stopSeen.get_future().wait_for(10s), std::future_status::ready);
    }

    WindingDownInstall work;
    // Declared after `work`, which its callback uses, and before `only`, whose task uses this
    // object.
    RegionalInstallFlights slow{downloader, [this](const auto&, const auto& progress, std::stop_token token) {
                                    return work.run(progress, token);
                                }};
    Caller only;
};

// The late caller must neither receive the old flight's cancellation nor start beside it. It
// waits, then gets the second run's result.
TEST_F(WindingDownFlightsTest, ACallerArrivingWhileTheFlightWindsDownGetsAFreshOne)
{
    leaveTheOnlyCaller();
    Caller late;
    late.start(slow, pack);
    // Parked: the cancelled flight's end is not handed to it.
    ASSERT_TRUE(QM_PUMP_UNTIL(late.thread.isWaiting()));
    // A zero wait just polls: timeout means that the caller has no result yet, neither a value nor
    // an exception.
    EXPECT_EQ(late.result.wait_for(0ms), std::future_status::timeout);
    work.allowEnd.set_value();
    ASSERT_TRUE(late.ended());
    EXPECT_EQ(late.result.get(), QStringLiteral("/models/fresh"));
    EXPECT_EQ(work.calls, 2);
}

// The stop follows the start without a pause, so it may reach the caller before or after it parks.
// Both cases must end in CancellationError.
TEST_F(WindingDownFlightsTest, AParkedCallerThatLeavesStartsNoFlight)
{
    leaveTheOnlyCaller();
    Caller parked;
    parked.start(slow, pack);
    parked.stop.request_stop();
    ASSERT_TRUE(parked.ended());
    EXPECT_THROW(parked.result.get(), CancellationError);
    // Allowed only now, so the parked caller's exit above cannot have been caused by the old
    // flight ending.
    work.allowEnd.set_value();

    // Once the old flight has ended, nothing runs for the pack.
    EXPECT_TRUE(QM_PUMP_UNTIL(!slow.hasFlightFor(downloader.installDirectory(pack))));
    EXPECT_FALSE(slow.hasFlightFor(downloader.installDirectory(pack)));
    // Still one run: the end of the old flight did not start work for a caller that had already
    // left.
    EXPECT_EQ(work.calls, 1);
}

// Quitting stops the running flight, whose caller gets the cancellation, and
// a caller who asks once the quit has begun gets it at once instead of waiting
// for a flight that will never run.
TEST_F(RegionalInstallFlightsTest, QuittingStopsTheRunningFlightAndEndsLaterCallersAtOnce)
{
    Caller running;
    running.start(flights, pack);
    ASSERT_TRUE(running.joined());

    // Emits the signal by name through the meta-object, so handlers connected to it run while the
    // application itself carries on.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    ASSERT_TRUE(running.ended());
    EXPECT_THROW(running.result.get(), CancellationError);

    Caller late;
    late.start(flights, pack);
    // The install was never released, so this caller can end only by being turned away. The
    // unchanged call count below confirms that it started no run.
    ASSERT_TRUE(late.ended());
    EXPECT_THROW(late.result.get(), CancellationError);
    EXPECT_EQ(install.calls, 1);
    EXPECT_FALSE(flights.hasFlightFor(downloader.installDirectory(pack)));
}

TEST_F(RegionalInstallFlightsTest, AnAlreadyCancelledCallerStartsNothing)
{
    Caller cancelled;
    // Requested before start(), so the token is already stopped when ensureInstalled first sees
    // it.
    cancelled.stop.request_stop();
    cancelled.start(flights, pack);
    ASSERT_TRUE(cancelled.ended());
    EXPECT_THROW(cancelled.result.get(), CancellationError);
    EXPECT_EQ(install.calls, 0);
}

TEST_F(RegionalInstallFlightsTest, ADifferentPackForTheSameDestinationIsRefusedAtOnce)
{
    Caller running;
    running.start(flights, pack);
    ASSERT_TRUE(running.joined());

    auto changed = pack;
    // Changing the display name alone makes this a different manifest, while the install directory
    // stays the same.
    changed.displayName = QStringLiteral("Another build");
    Caller conflicting;
    conflicting.start(flights, changed);
    // The first install is still held at this point, so the refusal did not wait for it to finish.
    ASSERT_TRUE(conflicting.ended());
    try {
        conflicting.result.get();
        ADD_FAILURE() << "no conflict";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("A different signed model manifest is already installing to this "
                                                  "immutable destination."));
    }

    // The same pack under another status is another flight, not a conflict.
    Caller preparing;
    preparing.start(flights, pack, Status::preparing);
    // Its first report comes from a run of its own, because the released flight has a different
    // key.
    ASSERT_TRUE(preparing.joined());
    EXPECT_NE(RegionalInstallFlights::flightKey(pack, Status::preparing),
              RegionalInstallFlights::flightKey(pack, Status::released));
    install.release();
    ASSERT_TRUE(running.ended() && preparing.ended());
    EXPECT_NO_THROW(running.result.get());
    EXPECT_NO_THROW(preparing.result.get());
    // Two runs, one for each status. The refused caller added none.
    EXPECT_EQ(install.calls, 2);
}

TEST_F(RegionalInstallFlightsTest, AFailureReachesEveryCallerAndFreesTheKey)
{
    // Set before the first caller starts, because the run reads it without a lock.
    install.failure = std::make_exception_ptr(
        DownloadError::allSourcesFailed(QStringLiteral("model.bin"), {QStringLiteral("objectStorage: x")}));
    Caller first;
    Caller second;
    first.start(flights, pack);
    ASSERT_TRUE(first.joined());
    second.start(flights, pack);
    ASSERT_TRUE(second.joined());
    install.release();
    ASSERT_TRUE(first.ended() && second.ended());
    for (auto* caller : {&first, &second}) {
        try {
            caller->result.get();
            ADD_FAILURE() << "no failure";
        } catch (const DownloadError& error) {
            EXPECT_EQ(error.kind(), DownloadError::Kind::allSourcesFailed);
        }
    }

    // Safe to change here because both callers have their results. The install stays released, so
    // the next run goes straight through its script and succeeds.
    install.failure = nullptr;
    Caller again;
    again.start(flights, pack);
    ASSERT_TRUE(again.ended());
    EXPECT_EQ(again.result.get(), QStringLiteral("/models/voice-pack"));
    // The second run proves that the failure was not kept and replayed to the later caller.
    EXPECT_EQ(install.calls, 2);
}

TEST_F(RegionalInstallFlightsTest, TheFlightKeyNamesTheContentAndTheStatus)
{
    const QString key = RegionalInstallFlights::flightKey(pack, Status::released);
    EXPECT_TRUE(key.startsWith(RegionalModelDownloader::manifestKey(pack)));
    EXPECT_TRUE(key.endsWith(QStringLiteral("#status=released")));
    auto other = pack;
    // One byte more in a single file's size is enough to change the key, so a changed manifest
    // cannot join the flight of the old one.
    other.files.back().byteCount += 1;
    EXPECT_NE(RegionalInstallFlights::flightKey(other, Status::released), key);
}

} // namespace
} // namespace qm
