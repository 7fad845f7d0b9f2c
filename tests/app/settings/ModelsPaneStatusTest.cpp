// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelsPaneJobs.h"
#include "ModelsPaneStatus.h"
#include "PaneFixture.h"
#include "support/EventLoop.h"
#include "support/Gate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace test;
using ID = AdaptiveModelID;
using Phase = AdaptiveSetupController::Phase;

// Drives ModelsPaneStatus with fake readings and checks which flags it ends up showing and which
// readings it asked for. A test sets the readings and settings on a PaneFixture, builds the status
// from the fixture's context, triggers a refresh and pumps the event loop, because results arrive
// asynchronously. The fixture logs readings by name, so a test can check both that a call was made
// and that it was not. Where a ModelsPaneJobs is put into the context, its refresh tick is the
// link between ended work and a reread.
AdaptiveSetupPlan fullPlan()
{
    return handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3);
}

// Every scan of `f` waits until the test opens `gate`.
void scanOnlyPastGate(PaneFixture& f, Gate& gate)
{
    // The scan captures the gate by reference, so a test that uses this must open the gate and let
    // the scan end before it returns.
    f.setup.dependencies->verifiedScan = [&gate](std::stop_token) {
        gate.pass();
        return scanResult(fullPlan(), largeComputer());
    };
}

// Runs one refresh and waits for its end.
void refreshed(const std::function<void(std::function<void()>)>& refresh)
{
    // ASSERT_TRUE leaves only this helper: after a timeout the test is marked as failed, but its
    // next lines still run.
    bool done = false;
    refresh([&] { done = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(done));
}

TEST(ModelsPaneStatus, SpeechServerRefreshReadsTheSelectedPacksAndAsksTheServerOnlyWhenEnabled)
{
    // Only the exact lower-case words choose the large packs: "Quality" with "studio" reads "files
    // compact large", and an empty mode falls back to compact.
    const struct {
        QString recognitionMode;
        QString voiceMode;
        bool enabled;
        const char* filesCall;
    } cases[] = {
        {u"quality"_qs, u"studio"_qs, true, "files large large"},
        {u"live"_qs, u"fast"_qs, true, "files compact compact"},
        {u""_qs, u"Studio"_qs, false, "files compact compact"},
        {u"Quality"_qs, u"studio"_qs, false, "files compact large"},
    };
    for (const auto& c : cases) {
        PaneFixture f;
        f.setup.settings->setQwenASRModeRaw(c.recognitionMode);
        f.setup.settings->setQwenTTSModeRaw(c.voiceMode);
        f.setup.settings->setQwenSpeechPackEnabled(c.enabled);
        // The three values are runtime, recognition pack and voice pack, in the order of the file
        // checks below; the single false shows that the flags are not mixed up.
        f.readings->files = {true, true, false};
        f.readings->readiness = {true, true};
        ModelsPaneStatus status(f.context());
        f.readings->clearCalls();

        refreshed([&](auto done) { status.refreshSpeechServer(done); });
        EXPECT_EQ(f.readings->count(QString::fromLatin1(c.filesCall)), 1) << c.filesCall;
        EXPECT_EQ(f.readings->count(u"server status"_qs), c.enabled ? 1 : 0);
        EXPECT_TRUE(status.speechRuntimeReady());
        EXPECT_TRUE(status.recognitionPackDownloaded());
        EXPECT_FALSE(status.voicePackDownloaded());
        // The fake server reports both as ready in every case, so with the pack disabled these
        // flags are false only because the server was not asked.
        EXPECT_EQ(status.serverRecognitionReady(), c.enabled);
        EXPECT_EQ(status.serverVoiceReady(), c.enabled);
    }
}

// A refresh only reads: the ones a finished job sets off change no setting
// (the chosen voice is never applied again from a refresh).
TEST(ModelsPaneStatus, ARefreshTickRereadsStatusWithoutWritingAnything)
{
    PaneFixture f;
    f.setup.settings->setQwenSpeechPackEnabled(true);
    f.readings->readiness = {true, false};
    ModelsPaneJobs jobs;
    ModelsPaneContext context = f.context();
    // The status works with a pointer to jobs, so jobs is declared before it and outlives it.
    context.jobs = &jobs;
    ModelsPaneStatus status(context);
    // No refresh was called yet: building the status starts a first round of readings, which has
    // to get this far before the log is cleared.
    ASSERT_TRUE(QM_PUMP_UNTIL(f.readings->count(u"streaming files"_qs) == 1));
    f.readings->clearCalls();
    // Turned on only after the first round, so the flag awaited below can become true only through
    // the reread that the tick starts.
    f.readings->streamingFiles = true;
    // The spy starts after the setup above, so the test's own write to the settings is not
    // counted.
    QSignalSpy writes(f.setup.settings.get(), &AppSettings::objectWillChange);

    jobs.bumpRefreshTick();
    ASSERT_TRUE(QM_PUMP_UNTIL(status.streamingEngineReady()));
    EXPECT_TRUE(status.serverRecognitionReady());
    EXPECT_EQ(f.readings->calls(),
              (QStringList{u"files compact compact"_qs, u"server status"_qs, u"streaming loaded"_qs,
                           u"streaming files"_qs}));
    EXPECT_EQ(writes.count(), 0);
}

TEST(ModelsPaneStatus, StreamingEngineReadinessPrefersLoadedModelsThenTheLastScan)
{
    // The rows fix the precedence: loaded models win, then the scan's verdict, then the files. In
    // the third row the files are there but the scan did not verify the engine, so it is not ready
    // and the files are not even read.
    const struct {
        const char* name;
        bool loaded;
        bool scanned;
        bool verifiedAtScan;
        bool files;
        bool ready;
        bool filesRead;
    } cases[] = {
        {"loaded", true, false, false, false, true, false},
        {"scan verified it", false, true, true, false, true, false},
        {"scan did not find it", false, true, false, true, false, false},
        {"no scan, files verify", false, false, false, true, true, true},
        {"no scan, no files", false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        PaneFixture f;
        if (c.scanned) {
            VerifiedScanResult result = scanResult(fullPlan(), largeComputer());
            result.isNemotronVerified = c.verifiedAtScan;
            f.setup.scan(result);
        }
        f.readings->streamingLoaded = c.loaded;
        f.readings->streamingFiles = c.files;
        ModelsPaneStatus status(f.context());
        // Lets main-thread work left from building the status run before the explicit refresh.
        test::drainMainThread();
        refreshed([&](auto done) { status.refreshStreamingEngine(done); });
        EXPECT_EQ(status.streamingEngineReady(), c.ready) << c.name;
        // The log is not cleared in this test, so a false filesRead also covers the readings made
        // while the status was built.
        EXPECT_EQ(f.readings->count(u"streaming files"_qs) > 0, c.filesRead) << c.name;
    }
}

TEST(ModelsPaneStatus, TheLargeRegionalPackNeedsTwentyFourGibibytes)
{
    // The limit is inclusive: 24 << 30 is 25769803776 bytes and passes, one byte less does not.
    // The cast comes before the shift because 24 << 30 does not fit in an int.
    const struct {
        quint64 memory;
        bool largeReady;
    } cases[] = {
        {quint64(16) << 30, false},
        {(quint64(24) << 30) - 1, false},
        {quint64(24) << 30, true},
    };
    for (const auto& c : cases) {
        PaneFixture f;
        f.readings->compactPack = true;
        f.readings->largePack = true;
        f.readings->memory = c.memory;
        ModelsPaneStatus status(f.context());
        refreshed([&](auto done) { status.refreshRegionalPacks(done); });
        EXPECT_TRUE(status.compactRegionalPackReady());
        EXPECT_EQ(status.largeRegionalPackReady(), c.largeReady) << c.memory;
    }
}

TEST(ModelsPaneStatus, ShowingAnUnscannedPaneScansThenRefreshesWithoutATick)
{
    PaneFixture f;
    Gate gate;
    scanOnlyPastGate(f, gate);
    f.readings->streamingFiles = true;
    ModelsPaneJobs jobs;
    ModelsPaneContext context = f.context();
    context.jobs = &jobs;
    ModelsPaneStatus status(context);
    ASSERT_TRUE(QM_PUMP_UNTIL(f.readings->count(u"streaming files"_qs) == 1));
    f.readings->clearCalls();

    std::stop_source shown;
    status.refreshOnShow(shown.get_token());
    // The phase is checked without pumping: refreshOnShow has to start the scan before it returns.
    EXPECT_EQ(f.setup.controller->phase(), Phase::scanning);
    gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(f.readings->count(u"streaming loaded"_qs) == 1));
    // The speech server's pack is read on a worker of its own, in no order with the engine's readings.
    ASSERT_TRUE(QM_PUMP_UNTIL(f.readings->count(u"files compact compact"_qs) > 0));
    test::drainMainThread();
    // The follow-up comes straight from the status. A tick here would start another round, and the
    // pack files would be read more than once.
    EXPECT_EQ(jobs.refreshTick(), 0);
    EXPECT_EQ(f.readings->count(u"files compact compact"_qs), 1);
}

TEST(ModelsPaneStatus, LeavingWhileTheScanRunsDropsTheFollowUpButNotTheScan)
{
    PaneFixture f;
    Gate gate;
    scanOnlyPastGate(f, gate);
    ModelsPaneStatus status(f.context());
    std::stop_source shown;
    status.refreshOnShow(shown.get_token());
    f.readings->clearCalls();
    // The stop comes while the gate still holds the scan, so the pane is certainly left before the
    // scan can end.
    shown.request_stop();
    gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(f.setup.controller->phase() != Phase::scanning));
    // A follow-up already posted to the main thread would run here, which gives the zero count
    // below its meaning.
    test::drainMainThread();
    EXPECT_TRUE(f.setup.controller->plan().has_value()) << "the scan itself went on";
    EXPECT_EQ(f.readings->count(u"streaming loaded"_qs), 0);
}

TEST(ModelsPaneStatus, RescanAndRefreshEndsWithOneTick)
{
    PaneFixture f;
    f.setup.scan(scanResult(fullPlan(), largeComputer()));
    ModelsPaneJobs jobs;
    ModelsPaneContext context = f.context();
    context.jobs = &jobs;
    ModelsPaneStatus status(context);
    // Created after the first scan, so it counts only the rescan: one change into scanning and one
    // out of it make the two expected.
    QSignalSpy phases(f.setup.controller.get(), &AdaptiveSetupController::phaseChanged);

    status.rescanAndRefresh();
    ASSERT_TRUE(QM_PUMP_UNTIL(jobs.refreshTick() == 1));
    EXPECT_GE(phases.count(), 2) << "a scan ran";
    // Gives a second tick the chance to arrive before the count is checked again.
    test::drainMainThread();
    EXPECT_EQ(jobs.refreshTick(), 1);
}

TEST(ModelsPaneStatus, WithoutReadingsEveryFlagStaysFalse)
{
    // The context stays empty, yet each refresh must still call its done callback, or refreshed()
    // runs into its timeout.
    ModelsPaneContext context;
    ModelsPaneStatus status(context);
    refreshed([&](auto done) { status.refreshSpeechServer(done); });
    refreshed([&](auto done) { status.refreshStreamingEngine(done); });
    refreshed([&](auto done) { status.refreshRegionalPacks(done); });
    status.refreshOnShow({});
    status.rescanAndRefresh();
    EXPECT_FALSE(status.speechRuntimeReady() || status.streamingEngineReady() || status.compactRegionalPackReady());
}

} // namespace
} // namespace qm
