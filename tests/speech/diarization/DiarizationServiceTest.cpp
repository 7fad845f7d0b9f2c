// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/DiarizationService.h"

#include "base/CancellationError.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistorySegment.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "speech/diarization/AssignSpeakers.h"
#include "speech/diarization/LinuxDiarizationBackends.h"
#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/support/TestGraph.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/StopWait.h"
#include "support/WatchedThread.h"

#include "EnergyDiarizer.h"
#include "SpeakerTestGraphs.h"
#include "FakeDiarizationBackends.h"
#include "TestWav.h"
#include "TwoVoiceFixture.h"

#include <QCoreApplication>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <latch>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Pack = SpeakerModelPacks::Pack;

// The stored values of the method setting. The same strings choose the route in diarize and
// switchBackend, so a test names a route just as the settings do.
const QString offlineMethod = QString::fromLatin1(SettingsKeys::diarMethodOffline);
const QString pipelineMethod = QString::fromLatin1(SettingsKeys::diarMethodPipeline);

// Keeps every usage event; a failure's code is "failed".
class RecordingTelemetry final : public SpeechTelemetry {
public:
    // Preparations run on std::async threads in several tests while the test thread reads the
    // events, so writing and reading share one lock.
    void record(const QString& name, const Numbers& numbers, const Tags& tags) override
    {
        std::lock_guard lock(m_lock);
        m_events.push_back({name, numbers, tags});
    }
    // One fixed code for every exception lets a test compare the "code" tag without depending on
    // what was thrown.
    QString failureCode(std::exception_ptr) const override { return u"failed"_qs; }

    struct Event {
        QString name;
        Numbers numbers;
        Tags tags;
    };
    // Returns a copy taken under the lock, so a caller can index it while more events arrive. The
    // copy does not grow: a test that expects later events has to call this again.
    std::vector<Event> events() const
    {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    // Takes no lock of its own, because events() does. The mutex is not recursive, so holding it
    // here as well would deadlock.
    QStringList names() const
    {
        QStringList out;
        for (const Event& event : events())
            out.append(event.name);
        return out;
    }

private:
    mutable std::mutex m_lock;
    std::vector<Event> m_events;
};

// Builds a real DiarizationService over real resource coordinators and fake back ends, packs and
// telemetry. A test scripts the fakes, runs a route, then compares the returned spans, the
// published state, the workers in the coordinator's snapshot and what the fakes were handed.
// Settings live in the process-wide UserDefaults, so SetUp and TearDown both write them.
class DiarizationServiceTest : public ::testing::Test {
protected:
    // The service is given plain pointers to this and to the registry. Both are declared before
    // it, so they also outlive it when members are destroyed in reverse order.
    RecordingTelemetry telemetry;
    static constexpr std::uint64_t GiB = 1'073'741'824;
    QTemporaryDir folder;
    // The declaration order matters from here to the registry: the coordinator is built from
    // compute, and the registry from both.
    std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    std::shared_ptr<LocalResourceCoordinator> coordinator = LocalResourceCoordinator::create(compute, machine(16 * GiB));
    LocalEngineResourceRegistry registry{coordinator, compute};
    // The fakes are shared with the service. A test sets their results through these pointers
    // before a run and reads the recorded calls after it.
    std::shared_ptr<test::FakeOfflineDiarizerBackend> offline = std::make_shared<test::FakeOfflineDiarizerBackend>();
    std::shared_ptr<test::FakePyannoteBackend> pipeline = std::make_shared<test::FakePyannoteBackend>();
    std::shared_ptr<test::FakeSpeakerModelPacks> packs = std::make_shared<test::FakeSpeakerModelPacks>();
    std::unique_ptr<DiarizationService> service;
    QString audio;

    // Sets the physical memory only; every other field keeps its default. The eviction test starts
    // from this and then narrows the GPU working set.
    static LocalResourceEnvironment machine(std::uint64_t memory)
    {
        LocalResourceEnvironment environment;
        environment.physicalMemoryBytes = memory;
        return environment;
    }

    void SetUp() override
    {
        setSettings(0, true);
        SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
        service = make(offline, pipeline);
        audio = folder.filePath(u"talk.wav"_qs);
        // One second at 16000 Hz gives 16000 samples, the count the pipeline test expects its back
        // end to receive.
        ASSERT_TRUE(test::writeWav(audio, test::sine(1.0, 200, 0.3, 16000, 1), 16000, 1));
    }

    void TearDown() override
    {
        // The service goes first, while the registry, telemetry and packs it uses still exist.
        // Draining the main thread afterwards runs the updates it had queued, so that none is left
        // for the next test.
        service.reset();
        test::drainMainThread();
        setSettings(0, true);
        // Several tests write the method setting, and it would otherwise carry over into whichever
        // test runs next in this process.
        SettingsKeys::diarMethod.write(UserDefaults::standard(), offlineMethod);
    }

    // Each service made here shares the fixture's packs, registry and telemetry; only the back
    // ends differ. In "service = make(...)" the new service is built before the old one is
    // destroyed, so for a moment both exist over one registry.
    std::unique_ptr<DiarizationService> make(std::shared_ptr<OfflineDiarizerBackend> offlineBackend,
                                             std::shared_ptr<PyannoteBackend> pipelineBackend)
    {
        DiarizationService::Dependencies dependencies;
        dependencies.offlineBackend = std::move(offlineBackend);
        dependencies.pyannoteBackend = std::move(pipelineBackend);
        dependencies.packs = packs;
        dependencies.registry = &registry;
        dependencies.telemetry = &telemetry;
        return std::make_unique<DiarizationService>(dependencies);
    }

    // A speaker count of 0 means that no count is fixed. The service need not be rebuilt after a
    // change: tests alter these values between two runs of one service and expect the second run
    // to follow them.
    static void setSettings(qint64 speakers, bool maxQuality)
    {
        SettingsKeys::diarSpeakerCount.write(UserDefaults::standard(), speakers);
        SettingsKeys::diarMaxQuality.write(UserDefaults::standard(), maxQuality);
    }

    // An offline pack folder holding a valid PLDA file of two values.
    QString offlinePackFolder()
    {
        const QString pack = folder.filePath(u"offline-pack"_qs);
        QDir().mkpath(pack);
        QFile file(QDir(pack).filePath(u"plda-parameters.json"_qs));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"tensors": {"psi": {"data_base64": "AACAPwAAAEA="}}})"); // 1.0, 2.0
        return pack;
    }

    // The compact folder is only a path here and is not created on disk, which is enough for the
    // fake pipeline back end. The offline folder has to exist, since its PLDA file is read.
    void installPacks()
    {
        packs->folders[Pack::offline] = offlinePackFolder();
        packs->folders[Pack::compact] = folder.filePath(u"compact-pack"_qs);
    }

    // Takes a new snapshot on each call, so two calls can see different residency. The result is
    // empty when no worker has that id, which a test should rule out before it reads through the
    // result.
    std::optional<LocalWorkerSnapshot> worker(const char* id) const
    {
        for (const auto& each : coordinator->currentSnapshot().workers) {
            if (each.id == LocalWorkerID(id))
                return each;
        }
        return std::nullopt;
    }

    // What the service has published so far, readable at once from the test thread. The service's
    // own lastError() and isPreparing() follow only after the main thread has run the update.
    DiarizationService::Published state() const { return service->published(); }

    // An install that signals its start and runs until it is stopped.
    static test::FakeSpeakerModelPacks::InstallWork downloadUntilStopped(std::latch& started)
    {
        // The latch is captured by reference and must outlive the install. Counting a latch below
        // zero is undefined, so a latch made with 1 serves a single install.
        return [&started](Pack, std::stop_token token) -> QString {
            started.count_down();
            test::waitForStop(token);
            // Ends the install as a cancellation and not as a failure: the tests that use it
            // expect the "stopped" note and no lastError.
            throw CancellationError();
        };
    }
};

// This platform's two back ends over generated graphs in a store folder:
// both routes name the two voices of three turns, and say why when they cannot.
TEST_F(DiarizationServiceTest, OnThisPlatformBothBackEndsRunTheSpeakerGraphs)
{
    const QString store = folder.filePath(u"store"_qs);
    test::SpeakerTestGraphs::writeStore(store);
    const QString turns = folder.filePath(u"turns.wav"_qs);
    std::vector<qint16> pcm;
    // Scaling by 32767 keeps a sample of 1.0 inside 16 bits; 32768 would not fit in a qint16.
    for (float sample : test::SpeakerTestGraphs::threeTurns())
        pcm.push_back(qint16(std::lround(sample * 32767.0f)));
    ASSERT_TRUE(test::writeWav(turns, pcm, 16000, 1));
    packs->folders[Pack::offline] = store;
    packs->folders[Pack::compact] = store;
    service = make(std::make_shared<LinuxOfflineDiarizerBackend>(), std::make_shared<LinuxPyannoteBackend>());

    // A failed ASSERT inside this lambda returns from the lambda only, which keeps the loop from
    // reading missing spans while the rest of the test still runs.
    const auto expectThreeTurns = [](const std::vector<DiarSpan>& spans) {
        ASSERT_EQ(spans.size(), 3u);
        const std::pair<double, double> truth[] = {{0, 4}, {4, 9}, {9, 12}};
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // The middle turn, 4 to 9 s, belongs to the second voice and the turns around it to
            // the first, so the labels must run 0, 1, 0. Giving the third turn a new label would
            // fail.
            EXPECT_EQ(spans[i].speaker, i == 1 ? u"Speaker 1"_qs : u"Speaker 0"_qs) << i;
            EXPECT_NEAR(spans[i].start, truth[i].first, 0.3) << i;
            EXPECT_NEAR(spans[i].end, truth[i].second, 0.3) << i;
        }
    };
    expectThreeTurns(service->diarize(turns, offlineMethod));
    EXPECT_TRUE(state().isReady);
    expectThreeTurns(service->diarize(turns, pipelineMethod));
    EXPECT_FALSE(state().lastError);
    // With the count fixed at one, all three turns carry the same label and have to come back as a
    // single span, not as three spans that touch.
    setSettings(1, true);
    const auto merged = service->diarize(turns, pipelineMethod);
    // Has to be an ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.front().speaker, u"Speaker 0"_qs);
    setSettings(0, true);

    // A file that is no audio fails both routes with the reader's reason,
    // which the pipeline route names as its engine's.
    QFile notAudio(folder.filePath(u"notes.wav"_qs));
    ASSERT_TRUE(notAudio.open(QIODevice::WriteOnly));
    notAudio.write("these are not audio bytes at all, only words");
    notAudio.close();
    EXPECT_TRUE(service->diarize(notAudio.fileName(), offlineMethod).empty());
    const std::optional<QString> unreadable = state().lastError;
    ASSERT_TRUE(unreadable && !unreadable->isEmpty());
    // The reason must concern the file: the models did load, so the message for a failed load
    // would be misleading here.
    EXPECT_NE(unreadable, u"The speaker models could not be loaded."_qs);
    EXPECT_TRUE(service->diarize(notAudio.fileName(), pipelineMethod).empty());
    EXPECT_EQ(state().lastError, u"Pyannote: "_qs + *unreadable);
    // The failure does not stick. The same service, not rebuilt, handles the next readable file.
    expectThreeTurns(service->diarize(turns, pipelineMethod));

    // A graph that cannot be loaded fails the run with its reason.
    const QString broken = folder.filePath(u"broken"_qs);
    test::SpeakerTestGraphs::writeStore(broken);
    // The store is written whole and then only the embedding graph is overwritten, so that graph
    // alone can cause the failure.
    test::TestGraph::writeBytes(SpeakerModelFiles::embeddingPath(broken), "not a graph");
    packs->folders[Pack::offline] = broken;
    packs->folders[Pack::compact] = broken;
    // A new service, because the previous one has already run with the graphs of the good store.
    service = make(std::make_shared<LinuxOfflineDiarizerBackend>(), std::make_shared<LinuxPyannoteBackend>());
    EXPECT_TRUE(service->diarize(turns, pipelineMethod).empty());
    EXPECT_EQ(state().lastError, u"Pyannote: The speaker models could not be loaded."_qs);
    EXPECT_TRUE(service->diarize(turns, offlineMethod).empty());
    EXPECT_EQ(state().lastError, u"The speaker models could not be loaded."_qs);
    EXPECT_FALSE(state().isReady);

    // No packs: both routes say the models are not installed.
    packs->folders.clear();
    // Again a new service, so that no earlier preparation can stand in for the packs just removed.
    service = make(std::make_shared<LinuxOfflineDiarizerBackend>(), std::make_shared<LinuxPyannoteBackend>());
    // An unknown method takes the offline route, which is why this message comes without the
    // "Pyannote: " prefix that the next run gets.
    EXPECT_TRUE(service->diarize(turns, u"anything else"_qs).empty());
    EXPECT_EQ(state().lastError, u"Speaker models are not installed. Install them in Settings."_qs);
    EXPECT_TRUE(service->diarize(turns, pipelineMethod).empty());
    const QString notInstalled = u"Pyannote: Speaker models are not installed. Install them in Settings."_qs;
    EXPECT_EQ(state().lastError, notInstalled);
    EXPECT_EQ(state().note, notInstalled);

    // The views see the same, once the main thread has run the update.
    EXPECT_TRUE(QM_PUMP_UNTIL(service->lastError() == notInstalled));
    EXPECT_EQ(service->lastError(), notInstalled);
    EXPECT_FALSE(service->isPreparing());
}

TEST_F(DiarizationServiceTest, TheOfflineDiarizerReturnsItsSegmentsInOrder)
{
    installPacks();
    // The first two segments overlap from 1.5 to 2.0 s, and the overlap must survive. All the
    // times are exact in binary, so the float segments can be compared for equality with the
    // double spans.
    offline->segments = {{u"S1"_qs, 0.5f, 2.0f}, {u"S0"_qs, 1.5f, 3.0f}, {u"S1"_qs, 3.0f, 4.0f}};
    const auto spans = service->diarize(audio, offlineMethod);
    EXPECT_EQ(spans, (std::vector<DiarSpan>{{u"S1"_qs, 0.5, 2.0}, {u"S0"_qs, 1.5, 3.0}, {u"S1"_qs, 3.0, 4.0}}));
    // These are the values in the pack's JSON file, so the service has to parse that file and pass
    // on its contents, not just the folder.
    EXPECT_EQ(offline->lastModels.pldaPsi, (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE(state().isReady);
    EXPECT_EQ(state().note, u"Speaker detection ready."_qs);
    EXPECT_FALSE(state().lastError);
    ASSERT_TRUE(worker(DiarizationService::offlineWorkerID));
    EXPECT_TRUE(worker(DiarizationService::offlineWorkerID)->isResident);

    // Same settings: no second preparation. A new speaker count rebuilds it.
    service->diarize(audio, offlineMethod);
    // diarize prepares the back end itself, so this count shows whether the second run reused the
    // first preparation.
    EXPECT_EQ(offline->creations.load(), 1);
    setSettings(4, false);
    EXPECT_EQ(service->diarize(audio, offlineMethod).size(), 3u);
    EXPECT_EQ(offline->creations.load(), 2);
    EXPECT_EQ(offline->lastConfiguration.clustering.exactSpeakers, 4);
}

TEST_F(DiarizationServiceTest, PipelineSegmentsOfOneSpeakerBecomeSpansAndOthersMakeNone)
{
    installPacks();
    // Covers each case: one speaker makes a span, while two at once or none are dropped. The label
    // keeps the back end's index, so {4} becomes "Speaker 4" although only two spans remain.
    pipeline->segments = {{{0}, 0.0f, 1.0f}, {{1, 2}, 1.0f, 2.0f}, {{}, 2.0f, 3.0f}, {{4}, 3.0f, 4.0f}};
    const auto spans = service->diarize(audio, pipelineMethod);
    EXPECT_EQ(spans, (std::vector<DiarSpan>{{u"Speaker 0"_qs, 0.0, 1.0}, {u"Speaker 4"_qs, 3.0, 4.0}}));
    EXPECT_EQ(pipeline->lastSampleCount, 16000u);
    ASSERT_TRUE(pipeline->lastOptions);
    // The setting of 0 must arrive as an absent count, not as a request for zero speakers.
    EXPECT_FALSE(pipeline->lastOptions->numberOfSpeakers);
    EXPECT_TRUE(pipeline->lastOptions->exclusiveReconciliation);
    setSettings(3, true);
    service->diarize(audio, pipelineMethod);
    EXPECT_EQ(pipeline->lastOptions->numberOfSpeakers, 3);
    // For the pipeline the speaker count is an option of each run, so changing it must not load
    // the models again. The offline diarizer, in contrast, is created anew.
    EXPECT_EQ(pipeline->modelLoads.load(), 1);
    EXPECT_FALSE(state().isPreparing);
}

TEST_F(DiarizationServiceTest, APipelineRunWithoutItsPackSaysSoAndDownloadsNothing)
{
    // If the run did try to download, this text would replace the expected error; the install
    // count below checks the same thing directly.
    packs->installWork = [](Pack, std::stop_token) -> QString { throw std::runtime_error("no download expected"); };
    EXPECT_TRUE(service->diarize(audio, pipelineMethod).empty());
    EXPECT_EQ(state().lastError, u"Pyannote: Speaker models are not installed. Install them in Settings."_qs);
    EXPECT_EQ(state().note, state().lastError.value());
    EXPECT_EQ(packs->installs.load(), 0);
    EXPECT_FALSE(state().isPreparing);
}

TEST_F(DiarizationServiceTest, ASwitchToTheActiveBackEndKeepsItsGeneration)
{
    // The returned generation rises by one when the active back end really changes and stays the
    // same otherwise. The test compares with the first value and assumes nothing about where
    // counting starts.
    const auto first = service->switchBackend(offlineMethod);
    EXPECT_EQ(service->switchBackend(offlineMethod), first);
    EXPECT_EQ(service->switchBackend(u"unknown"_qs), first); // any other value is the offline one
    const auto second = service->switchBackend(pipelineMethod);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(service->switchBackend(pipelineMethod), second);
}

TEST_F(DiarizationServiceTest, ASwitchDuringAnOfflineDownloadCancelsItAndWaitsForIt)
{
    std::latch installing(1);
    packs->installWork = downloadUntilStopped(installing);
    service->switchBackend(offlineMethod);
    // The argument says whether this preparation may download. It runs on another thread because
    // the install blocks until it is told to stop.
    auto preparation = std::async(std::launch::async, [&] { return service->prepareOfflineDiarizer(true); });
    // Without this wait the switch could come before the download has begun, and there would be
    // nothing to cancel.
    installing.wait();
    EXPECT_TRUE(state().isPreparing);
    EXPECT_EQ(state().note, u"Downloading speaker models (~22 MB)…"_qs);

    // A run that may not download does not wait for the settings' download.
    EXPECT_FALSE(service->prepareOfflineDiarizer(false));

    // The preparation above returned false while the download was still running. Had it waited,
    // the test would hang, since this switch is what stops the install.
    service->switchBackend(pipelineMethod);
    // The switch came back only after the preparation ended: its end is
    // already published (the preparing call itself returns a moment later).
    const auto afterSwitch = state();
    EXPECT_EQ(afterSwitch.note, u"Speaker detection stopped."_qs);
    EXPECT_FALSE(afterSwitch.isPreparing);
    EXPECT_FALSE(afterSwitch.lastError);
    // The limit covers the short gap between publishing the end and returning from the call. A
    // cancelled preparation then reports false.
    EXPECT_EQ(preparation.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(preparation.get());
}

TEST_F(DiarizationServiceTest, CancellingDuringADownloadStopsThePreparationQuietly)
{
    std::latch installing(1);
    packs->installWork = downloadUntilStopped(installing);
    // prepareFromSettings takes its route from this setting, so it has to be written before the
    // call starts on the other thread.
    SettingsKeys::diarMethod.write(UserDefaults::standard(), offlineMethod);
    auto settings = std::async(std::launch::async, [&] { return service->prepareFromSettings(); });
    installing.wait();
    service->cancelPrepare();
    EXPECT_FALSE(settings.get());
    EXPECT_EQ(state().note, u"Speaker detection stopped."_qs);
    EXPECT_FALSE(state().lastError);
    EXPECT_FALSE(state().isPreparing);
    EXPECT_FALSE(state().isReady);
    // A cancelled download leaves its start event and nothing after it: it counts neither as
    // finished nor as failed.
    EXPECT_EQ(telemetry.names(), QStringList{u"model.download.started"_qs});
}

TEST_F(DiarizationServiceTest, PreparationsReportTheirDownloadsAndOutcomes)
{
    // An installed pack: no download events, a first run "no".
    installPacks();
    ASSERT_TRUE(service->prepareOfflineDiarizer(false));
    auto events = telemetry.events();
    // The event list is never cleared, so the indexes below run on through the whole test: 2
    // events here, 5 after the failed load, 9 after the good one.
    ASSERT_EQ(telemetry.names(), (QStringList{u"model.prepare.finished"_qs, u"engine.ready"_qs}));
    EXPECT_EQ(events[0].tags.value(u"firstRun"_qs), u"no"_qs);
    EXPECT_EQ(events[0].tags.value(u"model"_qs), u"diarizer"_qs);
    EXPECT_EQ(events[0].tags.value(u"engine"_qs), u"diarization"_qs);

    // A download whose models then fail to load reports the failure with its bytes.
    const QString broken = folder.filePath(u"broken-pack"_qs);
    QDir().mkpath(broken);
    {
        QFile plda(QDir(broken).filePath(u"plda-parameters.json"_qs));
        ASSERT_TRUE(plda.open(QIODevice::WriteOnly));
        // The file is valid JSON and the install itself succeeds; the lack of the tensor shows
        // only at loading. That is still reported as a failed download, because this preparation
        // fetched the pack.
        plda.write(R"({"tensors":{}})"); // no psi tensor
    }
    packs->folders.clear();
    packs->installWork = [broken](Pack, std::stop_token) { return broken; };
    setSettings(2, true); // a new key: a new preparation
    EXPECT_FALSE(service->prepareOfflineDiarizer(true));
    events = telemetry.events();
    // Three events join the first two. This is an ASSERT because the lines below index up to 4.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2].name, u"model.download.started"_qs);
    EXPECT_EQ(events[3].name, u"model.download.failed"_qs);
    EXPECT_EQ(events[3].tags.value(u"code"_qs), u"failed"_qs);
    EXPECT_EQ(events[4].name, u"engine.failed"_qs);
    EXPECT_FALSE(state().isReady);
    EXPECT_EQ(state().note, state().lastError.value_or(QString()));

    // A download that loads: finished with the largest total seen, then a first run.
    const QString good = offlinePackFolder();
    test::FakeSpeakerModelPacks::InstallWork install = [good](Pack, std::stop_token) { return good; };
    packs->installWork = install;
    setSettings(3, true);
    EXPECT_TRUE(service->prepareOfflineDiarizer(true));
    events = telemetry.events();
    // Four more events make nine. The order matters too: the download must be finished before the
    // preparation is, and the engine is ready last.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[5].name, u"model.download.started"_qs);
    EXPECT_EQ(events[6].name, u"model.download.finished"_qs);
    EXPECT_EQ(events[7].name, u"model.prepare.finished"_qs);
    EXPECT_EQ(events[7].tags.value(u"firstRun"_qs), u"yes"_qs);
    EXPECT_EQ(events[8].name, u"engine.ready"_qs);
    EXPECT_EQ(state().note, u"Speaker detection ready."_qs);
}

TEST_F(DiarizationServiceTest, TwoPreparationsOfOneKeyShareOneLoad)
{
    installPacks();
    // Makes the two callers leave together, so that neither can finish its preparation before the
    // other has started.
    std::latch both(2);
    std::latch hold(1);
    // Holds the load open inside the back end until the test releases it. The lambda refers to a
    // local latch, so both calls have to end within this test.
    offline->duringInitialize = [&] { hold.wait(); };
    service->switchBackend(offlineMethod);
    test::WatchedThread callers[2];
    auto prepare = [&](test::WatchedThread& caller) {
        // Has to run on the caller's own thread, and before its first wait, for the test to
        // observe that thread's waiting.
        caller.markCurrent();
        both.arrive_and_wait();
        return service->prepareOfflineDiarizer(true);
    };
    auto first = std::async(std::launch::async, prepare, std::ref(callers[0]));
    auto second = std::async(std::launch::async, prepare, std::ref(callers[1]));
    // One caller loads and is held there; the other waits for that load.
    EXPECT_TRUE(QM_PUMP_UNTIL(callers[0].isWaiting() && callers[1].isWaiting()));
    // The check above is an EXPECT so that this line is reached even when it fails. Leaving early
    // would destroy the two futures, which block until their tasks end, while the loading task
    // still waits for this latch.
    hold.count_down();
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    // A single creation for two successful calls shows that the second caller took the first one's
    // result and did not load again after it.
    EXPECT_EQ(offline->creations.load(), 1);
}

TEST_F(DiarizationServiceTest, APipelineLoadThatEvictsTheOfflineDiarizerCompletes)
{
    installPacks();
    // Room for one diarizer only: admitting the pipeline engine evicts the
    // offline one, whose unload waits for the service's lane.
    LocalResourceEnvironment small = machine(16 * GiB);
    small.recommendedMetalWorkingSetBytes = 625'000'000; // 500 MB of GPU budget: one diarizer at a time
    // The smaller budget is in force before the first load, so the offline diarizer is admitted
    // under it and the pipeline engine then finds no room beside it.
    coordinator->updateEnvironment(small);
    ASSERT_TRUE(service->prepareOfflineDiarizer(false));
    ASSERT_TRUE(worker(DiarizationService::offlineWorkerID)->isResident);
    pipeline->segments = {{{1}, 0.0f, 1.0f}};
    // Runs on another thread so that the wait below can put a time limit on the load.
    auto run = std::async(std::launch::async, [&] { return service->diarize(audio, pipelineMethod); });
    ASSERT_EQ(run.wait_for(10s), std::future_status::ready) << "the load hung on its own lane";
    EXPECT_EQ(run.get().size(), 1u);
    // Eviction changes the residency only. The worker stays registered, so its snapshot can still
    // be read here.
    EXPECT_FALSE(worker(DiarizationService::offlineWorkerID)->isResident);
    EXPECT_TRUE(worker(DiarizationService::compactWorkerID)->isResident);
}

TEST_F(DiarizationServiceTest, AFailedRunLeavesARunningPreparationItsFlagAndNote)
{
    std::latch installing(1);
    std::latch finish(1);
    // Unlike downloadUntilStopped, this install ignores its stop token and ends only when the test
    // opens the latch. It can therefore be seen to continue across the failed run.
    packs->installWork = [&](Pack, std::stop_token) {
        installing.count_down();
        finish.wait();
        return folder.filePath(u"compact-pack"_qs);
    };
    SettingsKeys::diarMethod.write(UserDefaults::standard(), pipelineMethod);
    auto settings = std::async(std::launch::async, [&] { return service->prepareFromSettings(); });
    installing.wait();
    EXPECT_EQ(state().note, u"Downloading speaker models…"_qs);

    // The run may not download: it fails, but the download goes on as shown.
    EXPECT_TRUE(service->diarize(audio, pipelineMethod).empty());
    // The failed run publishes its error, but the note and the preparing flag still belong to the
    // download. So lastError and note differ here, while after a failure with no preparation
    // running they agree.
    EXPECT_EQ(state().lastError, u"Pyannote: Speaker models are not installed. Install them in Settings."_qs);
    EXPECT_TRUE(state().isPreparing);
    EXPECT_EQ(state().note, u"Downloading speaker models…"_qs);

    finish.count_down();
    EXPECT_TRUE(settings.get());
    EXPECT_FALSE(state().isPreparing);
    EXPECT_EQ(state().note, u"Speaker detection ready."_qs);
}

TEST_F(DiarizationServiceTest, CancellingKeepsTheManagerButNotItsReadiness)
{
    installPacks();
    ASSERT_TRUE(service->prepareOfflineDiarizer(false));
    // Nothing is being prepared at this point, yet the call still withdraws the readiness of a
    // finished preparation.
    service->cancelPrepare();
    EXPECT_FALSE(state().isReady);
    // The next preparation rebuilds it even though the key did not change.
    ASSERT_TRUE(service->prepareOfflineDiarizer(false));
    EXPECT_EQ(offline->creations.load(), 2);
    // An eviction drops the manager and answers that it is gone.
    EXPECT_TRUE(service->offlineUnloadHook());
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// The fixture's sentences as transcript segments, labelled from `spans`: the
// name each voice got, checked to be the same on every sentence of that voice.
std::array<std::optional<QString>, 2> namesOfVoices(const test::TwoVoiceFixture& fixture,
                                                    const std::vector<DiarSpan>& spans)
{
    std::vector<HistorySegment> segments;
    for (const auto& turn : fixture.turns) {
        HistorySegment segment;
        segment.start = float(turn.start);
        segment.end = float(turn.end);
        segments.push_back(segment);
    }
    // Writes a speakerId into each segment from the spans that cover it; the loop below reads only
    // those ids.
    assignSpeakers(segments, spans);
    std::array<std::optional<QString>, 2> names;
    for (size_t i = 0; i < segments.size(); ++i) {
        // The fixture's speaker number serves as the index into names, so it must be 0 or 1.
        const auto speaker = std::size_t(fixture.turns[i].speaker);
        // An EXPECT, because GoogleTest's ASSERT macros work only in functions that return void.
        EXPECT_TRUE(segments[i].speakerId) << "segment " << i;
        // The first sentence of a voice sets its name and the later ones are held to it. With
        // voices 0, 1, 0, the third sentence must repeat the name of the first.
        if (!names[speaker])
            names[speaker] = segments[i].speakerId;
        EXPECT_EQ(segments[i].speakerId, names[speaker]) << "segment " << i;
    }
    return names;
}

TEST_F(DiarizationServiceTest, TwoSyntheticVoicesAreToldApartEndToEnd)
{
    const auto fixture = test::TwoVoiceFixture::make();
    const QString path = folder.filePath(u"two-voices.wav"_qs);
    ASSERT_TRUE(fixture.write(path));
    installPacks();
    // Replaces only the offline back end, with one that analyses the audio; the fake pipeline is
    // passed along but this test does not run it. The packs are still needed, as the service looks
    // for them before it prepares.
    service = make(std::make_shared<test::EnergyDiarizerBackend>(), pipeline);

    const auto spans = service->diarize(path, offlineMethod);
    // One span per sentence is required first, because the loop pairs spans and turns by index.
    ASSERT_EQ(spans.size(), fixture.turns.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_NEAR(spans[i].start, fixture.turns[i].start, 0.3) << "turn " << i;
        EXPECT_NEAR(spans[i].end, fixture.turns[i].end, 0.3) << "turn " << i;
    }

    // The transcript's segments, one per sentence, take the speakers' names.
    const auto names = namesOfVoices(fixture, spans);
    EXPECT_NE(names[0], names[1]);
    // Either voice may be "Speaker A" here; what counts is that both names occur, one for each
    // voice.
    EXPECT_TRUE((names[0] == u"Speaker A"_qs && names[1] == u"Speaker B"_qs) ||
                (names[0] == u"Speaker B"_qs && names[1] == u"Speaker A"_qs));
}

// The same two voices through this platform's pipeline engine, with graphs
// that tell them apart by pitch: the transcript's sentences take one name
// per voice.
TEST_F(DiarizationServiceTest, TwoSyntheticVoicesAreToldApartByTheSpeakerPipeline)
{
    const auto fixture = test::TwoVoiceFixture::make();
    const QString path = folder.filePath(u"two-voices.wav"_qs);
    ASSERT_TRUE(fixture.write(path));
    const QString store = folder.filePath(u"store"_qs);
    test::SpeakerTestGraphs::writeStore(store, test::SpeakerTestGraphs::pitchSegmentation(),
                                        test::SpeakerTestGraphs::lowBandEmbedding());
    packs->folders[Pack::compact] = store;
    service = make(offline, std::make_shared<LinuxPyannoteBackend>());
    // Fixes the count at two, so this test covers telling the voices apart and not finding out how
    // many there are.
    setSettings(2, true);

    const auto spans = service->diarize(path, pipelineMethod);
    // The number of spans is left open, unlike in the offline test. The result is judged by the
    // name each sentence receives.
    ASSERT_FALSE(spans.empty());
    const auto names = namesOfVoices(fixture, spans);
    EXPECT_EQ(names[0], u"Speaker A"_qs); // the first to speak
    EXPECT_EQ(names[1], u"Speaker B"_qs);
}

TEST(DiarizationServiceShared, FirstAskedFromAWorkerItStillPublishesOnTheMainThread)
{
    // The first request comes from a worker thread, and get() waits until it is done. A QObject
    // normally belongs to the thread that creates it, so the shared service needs the main thread
    // as its owner even when asked for elsewhere.
    QThread* owner = std::async(std::launch::async, [] { return DiarizationService::shared().thread(); }).get();
    EXPECT_EQ(owner, QCoreApplication::instance()->thread());
    // Every request has to give the same object; a second instance would publish a state of its
    // own.
    EXPECT_EQ(&DiarizationService::shared(), &DiarizationService::shared());
}

} // namespace
} // namespace qm
