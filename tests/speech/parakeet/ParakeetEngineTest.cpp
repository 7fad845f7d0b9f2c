// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetEngineFixture.h"

#include "core/AppContext.h"
#include "speech/SpeechWiring.h"
#include "speech/parakeet/LinuxBatchAsrBackend.h"
#include "speech/parakeet/ParakeetFastSpeechControl.h"
#include "speech/parakeet/ParakeetTestGraphs.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/WatchedThread.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <latch>
#include <thread>

namespace qm {
namespace {

using test::loggedLines;

// Drives the engine through loading, downloading, unloading and transcribing, and checks what each
// leaves in the backend, coordinator, download center, log and fallback notes. Most tests use the
// fake backend and count its calls; a few run the Linux backend on a small ONNX pack. A test first
// arranges the pack and manifest, then calls the engine on a worker thread, and drains the main
// thread before it looks at posted items. Tests about overlapping calls park one load at its
// catalog read, so that the order of events is fixed rather than left to timing.
class ParakeetEngineTest : public test::ParakeetEngineFixture {
protected:
    // Holds the first load that reads the manifest until the test releases it.
    struct CatalogHold {
        // Shared pointers, because the catalog's callback keeps one copy of the hold and the test
        // another. Each latch counts one, so a hold serves a single time.
        std::shared_ptr<std::latch> reached = std::make_shared<std::latch>(1);
        std::shared_ptr<std::latch> release = std::make_shared<std::latch>(1);
    };

    CatalogHold holdFirstCatalogRead()
    {
        CatalogHold hold;
        // The flag is shared so that copies of the callback agree on which read came first.
        catalog = std::make_unique<RegionalModelCatalog>(
            downloader, [this, hold, first = std::make_shared<std::atomic_bool>(true)] {
                // exchange hands true to one caller only. That load reports its arrival and waits;
                // later reads go straight on.
                if (first->exchange(false)) {
                    hold.reached->count_down();
                    hold.release->wait();
                }
                return manifestURL;
            });
        // The engine keeps a plain pointer to the catalog, so it has to be rebuilt over the new
        // one.
        engine = makeEngine(backend);
        return hold;
    }

    static int count(const QString& text, const QString& part) { return int(text.count(part)); }
};

TEST_F(ParakeetEngineTest, AnInstalledPackLoadsOnceAndRegistersTheFastWorker)
{
    install();
    ASSERT_TRUE(ensureLoaded(false));
    EXPECT_TRUE(engine->isLoaded());
    // One load for each of the pack's four models; the vocabulary is not a backend load.
    EXPECT_EQ(backend->loads().size(), 4u);
    EXPECT_EQ(backend->preparations(), 1);
    EXPECT_EQ(backend->preparedBundle()->vocabulary.value(2), u"▁world"_qs);
    EXPECT_EQ(installs.load(), 0);

    const auto fast = worker();
    ASSERT_TRUE(fast);
    EXPECT_TRUE(fast->isResident);
    EXPECT_EQ(fast->retention, LocalWorkerRetention::interactiveWarm);
    EXPECT_EQ(fast->footprint, (LocalResourceFootprint{720'000'000, 1'050'000'000, 650'000'000, 0}));
    // The memory reserved for the time of loading must be given back once the worker is resident.
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);

    // Already loaded: no second load, no second line.
    ASSERT_TRUE(ensureLoaded(true));
    EXPECT_EQ(backend->loads().size(), 4u);
    const QString log = loggedLines();
    EXPECT_EQ(count(log, u"Fast speech engine ready"_qs), 1);
    EXPECT_EQ(count(log, u"[ERROR]"_qs), 0);
}

TEST_F(ParakeetEngineTest, ConcurrentLoadsCallTheBackendOnce)
{
    install();
    const bool both = test::onWorker([&] {
        // Neither thread calls the engine until both have arrived, which makes the two loads
        // likely to overlap.
        std::latch start(2);
        auto load = [&] {
            start.arrive_and_wait();
            return engine->ensureLoaded(false);
        };
        // The async policy is required: a deferred call would run inside get(), where the first
        // would wait for a second that had not begun.
        auto first = std::async(std::launch::async, load);
        auto second = std::async(std::launch::async, load);
        return first.get() && second.get();
    });
    EXPECT_TRUE(both);
    // Four loads rather than eight show that both callers shared one load, and both were told it
    // succeeded.
    EXPECT_EQ(backend->loads().size(), 4u);
    EXPECT_EQ(backend->preparations(), 1);
}

TEST_F(ParakeetEngineTest, WithoutDownloadsAMissingPackEndsSilently)
{
    // No manifest; then a released pack that is not installed.
    for (const bool released : {false, true}) {
        if (released)
            publish();
        EXPECT_FALSE(ensureLoaded(false));
        test::drainMainThread();
        EXPECT_TRUE(backend->loads().empty());
        EXPECT_EQ(installs.load(), 0);
        EXPECT_TRUE(center.items().isEmpty());
        EXPECT_TRUE(takeNotes().isEmpty());
        EXPECT_FALSE(worker());
    }
    // A pack that is simply absent is a normal state for a load without downloads, so neither a
    // log line nor a fallback note may appear.
    EXPECT_FALSE(loggedLines().contains(u"Parakeet"_qs));
}

TEST_F(ParakeetEngineTest, AFailedLoadLogsOnceReportsTheFallbackAndLeavesNothingBehind)
{
    struct Row {
        const char* name;
        std::function<void(test::FakeBatchAsrBackend&, test::ParakeetTestPack&)> arrange;
        QString description;
    };
    // The rows fail at three successive stages: loading a model, reading the vocabulary and
    // preparing the manager. Each description is the text expected in both the log and the note.
    const std::vector<Row> rows{
        {"model refused", [](auto& b, auto&) { b.failLoadOf(u"Encoder.mlmodelc"_qs); },
         u"model refused: Encoder.mlmodelc"_qs},
        {"preparation", [](auto& b, auto&) { b.failPreparation(); }, u"manager preparation failed"_qs},
        {"empty vocabulary", [](auto&, auto& p) { p.files[u"parakeet_vocab.json"_qs] = "{}"; },
         u"Parakeet vocabulary is empty."_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        backend = std::make_shared<test::FakeBatchAsrBackend>();
        pack = test::ParakeetTestPack{};
        row.arrange(*backend, pack);
        // Clears the previous row's files, so that the folder holds just what this row's pack
        // writes.
        QDir(installFolder()).removeRecursively();
        install();
        // The engine built before still holds the previous backend.
        engine = makeEngine(backend);

        EXPECT_FALSE(ensureLoaded(false));
        EXPECT_FALSE(engine->isLoaded());
        const QString line = u"ParakeetEngine: load failed — "_qs + row.description + u". Falling back."_qs;
        // Earlier rows' lines may still be in the log; counting one stays right because each row
        // has its own description.
        EXPECT_EQ(count(loggedLines(), line), 1);
        EXPECT_EQ(takeNotes(), QStringList{u"Fast speech engine could not load ("_qs + row.description
                                           + u") — using the fallback engine."_qs});
        const auto fast = worker();
        // Either outcome will do: no worker registered, or one that is not resident.
        EXPECT_TRUE(!fast || !fast->isResident);
        EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);
        // No manager was ever ready, so there is nothing to clean up, even when preparation itself
        // failed.
        EXPECT_EQ(backend->cleanups(), 0);
    }
}

TEST_F(ParakeetEngineTest, ARefusedBudgetOrAnUnreadableManifestTakesTheFailurePath)
{
    // Too little memory for the load: the registry refuses it.
    install();
    coordinator->updateEnvironment(machine(GiB / 4));
    EXPECT_FALSE(ensureLoaded(false));
    EXPECT_TRUE(backend->loads().empty());
    // Taking the note here also clears it, so the later count covers just the two manifest
    // failures.
    EXPECT_EQ(takeNotes().size(), 1);

    // A manifest that is not JSON fails the catalog in either mode.
    coordinator->updateEnvironment(machine(16 * GiB));
    QFile manifest(manifestPath());
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifest.write("not json");
    // Closing flushes the text to disk before the engine reads the file.
    manifest.close();
    EXPECT_FALSE(ensureLoaded(false));
    EXPECT_FALSE(ensureLoaded(true));
    test::drainMainThread();
    EXPECT_TRUE(center.items().isEmpty());
    EXPECT_EQ(takeNotes().size(), 2);
    // The log is not cleared between calls: one refusal for memory and two for the manifest make
    // three.
    EXPECT_EQ(count(loggedLines(), u"ParakeetEngine: load failed — "_qs), 3);
    EXPECT_TRUE(backend->loads().empty());
    EXPECT_EQ(installs.load(), 0);
}

TEST_F(ParakeetEngineTest, ThisPlatformsBackendRecognisesWithTheInstalledOnnxPack)
{
    pack = test::ParakeetTestPack::onnx();
    install();
    // A real backend replaces the fake one, so the text below comes from running the test pack's
    // graphs.
    engine = makeEngine(std::make_shared<LinuxBatchAsrBackend>());
    ASSERT_TRUE(ensureLoaded(false));
    const std::vector<float> speech =
        test::ParakeetTestAudio::make(20, {{2, 1, 4}, {1, 8, 4}, {10, 13, 3}, {11, 16, 3}});
    const std::vector<float> silence(16000, 0.0f);
    // Hides the fixture's helper of the same name, which takes a sample count and fills in a
    // constant signal.
    const auto transcribe = [&](const std::vector<float>& samples) {
        return test::onWorker([&] {
            return engine->transcribe(samples, u"en"_qs, LocalComputeCoordinator::Workload::interactiveSpeech);
        });
    };
    EXPECT_EQ(transcribe(speech), std::optional<QString>(u"charlie bravo kiloing"_qs));
    // Silence gives no text but is not a failure: no error is logged and no note is sent.
    EXPECT_EQ(transcribe(silence), std::nullopt);
    EXPECT_EQ(count(loggedLines(), u"[ERROR]"_qs), 0);
    EXPECT_TRUE(takeNotes().isEmpty());
}

TEST_F(ParakeetEngineTest, WhereOnlyTheEnglishPackIsReleasedItServesEnglishAlone)
{
    pack = test::ParakeetTestPack::onnx();
    // Must be set before install, which publishes and writes the pack under this layout.
    pack.layout = &ParakeetPackLayout::onnxEnglish();
    install();
    // The engine is offered each layout the platform knows and has to settle on the one the
    // manifest releases.
    engine = makeEngine(std::make_shared<LinuxBatchAsrBackend>(), ParakeetPackLayout::platformChoices());
    ASSERT_TRUE(ensureLoaded(false));
    const std::vector<float> speech = test::ParakeetTestAudio::make(12, {{2, 1, 4}});
    const auto transcribe = [&](const char16_t* language) {
        return test::onWorker([&] {
            return engine->transcribe(speech, QString::fromUtf16(language),
                                      LocalComputeCoordinator::Workload::interactiveSpeech);
        });
    };
    EXPECT_EQ(transcribe(u"en"), std::optional<QString>(u"charlie"_qs));
    // "auto" is accepted and treated like "en" here, while a language named outright and not
    // supported, "de", is refused with one log line.
    EXPECT_EQ(transcribe(u"auto"), std::optional<QString>(u"charlie"_qs));
    EXPECT_EQ(transcribe(u"de"), std::nullopt);
    EXPECT_EQ(count(loggedLines(), u"ParakeetEngine: transcribe failed — The installed Parakeet model does not "
                                   u"support this language."_qs),
              1);
}

TEST_F(ParakeetEngineTest, AnOnnxPackWhoseModelIsDamagedFailsWithTheEngineText)
{
    // The pins match the damaged file, so only loading it can find the fault.
    pack = test::ParakeetTestPack::onnx();
    // A reference into the pack, so cutting it in half changes what install writes and publishes.
    QByteArray& encoder = pack.files[u"encoder-model.int8.onnx"_qs];
    encoder.truncate(encoder.size() / 2);
    install();
    engine = makeEngine(std::make_shared<LinuxBatchAsrBackend>());
    EXPECT_FALSE(ensureLoaded(false));
    const QString description = u"A Parakeet model file is missing or damaged."_qs;
    EXPECT_EQ(count(loggedLines(), u"ParakeetEngine: load failed — "_qs + description + u". Falling back."_qs), 1);
    EXPECT_EQ(takeNotes(), QStringList{u"Fast speech engine could not load ("_qs + description
                                       + u") — using the fallback engine."_qs});
    EXPECT_FALSE(engine->isLoaded());
    // A worker that was never registered passes as well; only a resident one would be wrong.
    EXPECT_FALSE(worker() && worker()->isResident);
}

TEST_F(ParakeetEngineTest, AnInstallShowsTheDownloadItemFollowsProgressAndRemovesIt)
{
    publish();
    std::vector<ModelDownloadCenter::Item> seen;
    // Atomic because the main thread raises it while the install work polls it. The list itself is
    // touched on the main thread alone.
    std::atomic_int seenCount = 0;
    QObject::connect(&center, &ModelDownloadCenter::itemsChanged, [&] {
        // Removing the item empties the list and signals too; that signal has no item to record.
        if (center.items().isEmpty())
            return;
        seen.push_back(center.items().first());
        ++seenCount;
    });
    installWork = [&](const auto&, const auto& progress, std::stop_token) {
        const QString id = u"parakeet-test"_qs;
        // The item is posted to the main thread as the install starts; the
        // reports below each wait for the one before, so they wait for it too.
        while (seenCount == 0)
            std::this_thread::yield();
        for (const auto& [done, total] : std::vector<std::pair<qint64, qint64>>{{10, 0}, {50, 100}, {150, 100}}) {
            // One report at a time: the installer keeps only the newest.
            const int before = seenCount;
            // With a total of 0 the fraction is 0.0, 50 of 100 gives 0.5, and 150 of 100 is held
            // at 1.0.
            progress({id, u"parakeet_vocab.json"_qs, RegionalModelDistribution::Provider::objectStorage, done, total});
            while (seenCount == before)
                std::this_thread::yield();
        }
        // The files must be in place before the folder is returned, because the engine goes on to
        // load from it.
        pack.writeInto(installFolder());
        return installFolder();
    };

    ASSERT_TRUE(ensureLoaded(true));
    test::drainMainThread();
    EXPECT_TRUE(center.items().isEmpty());
    // The item as first shown plus one change for each of the three reports.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front().id, u"parakeet"_qs);
    EXPECT_EQ(seen.front().displayName, u"Fast speech engine"_qs);
    EXPECT_FALSE(seen.front().fraction);
    EXPECT_TRUE(seen.front().note.isEmpty());
    EXPECT_FALSE(seen.front().cancel);
    EXPECT_EQ(seen.front().destination, QDir(home.path()).filePath(u"Quillmarsh/models/v1"_qs));
    std::vector<std::optional<double>> fractions;
    // Starts at 1 to skip the first item, which has no fraction because nothing had been reported
    // yet.
    for (std::size_t i = 1; i < seen.size(); ++i)
        fractions.push_back(seen[i].fraction);
    EXPECT_EQ(fractions, (std::vector<std::optional<double>>{0.0, 0.5, 1.0}));
    EXPECT_EQ(installs.load(), 1);
    EXPECT_TRUE(engine->isLoaded());
}

TEST_F(ParakeetEngineTest, AnInstallWithNoReleasedPackFailsWithSnapshotNotReleased)
{
    // Created before the load, since a spy records only the signals sent after it is attached.
    QSignalSpy changes(&center, &ModelDownloadCenter::itemsChanged);
    EXPECT_FALSE(ensureLoaded(true));
    test::drainMainThread();
    // The catalog fails first, so the installer's work never starts although the download item was
    // already shown.
    EXPECT_EQ(installs.load(), 0);
    EXPECT_TRUE(backend->loads().empty());
    EXPECT_GE(changes.count(), 2); // added, then removed
    EXPECT_TRUE(center.items().isEmpty());
    // Built from the catalog's own error, so the test follows the pack's repository and revision
    // and any change of wording.
    const QString description =
        RegionalModelCatalog::CatalogError::snapshotNotReleased(pack.layout->repository, pack.layout->revision)
            .localizedDescription();
    EXPECT_EQ(count(loggedLines(), u"ParakeetEngine: load failed — "_qs + description), 1);
    EXPECT_EQ(takeNotes().size(), 1);
}

TEST_F(ParakeetEngineTest, AnInstallJoiningAPrewarmThatFoundNothingStartsADownload)
{
    publish();
    CatalogHold hold = holdFirstCatalogRead();
    // Only the call that allows downloads can get here; it lays the pack down so that its load can
    // succeed.
    installWork = [this](const auto&, const auto&, std::stop_token) {
        pack.writeInto(installFolder());
        return installFolder();
    };
    const bool loaded = test::onWorker([&] {
        auto prewarm = std::async(std::launch::async, [&] { return engine->ensureLoaded(false); });
        // Makes sure the prewarm owns the flight and has used up the held read before the install
        // call begins.
        hold.reached->wait();
        test::WatchedThread installer;
        auto install = std::async(std::launch::async, [&] {
            // Marks the thread from inside, so that awaitWaiting below watches the install call
            // and not the prewarm.
            installer.markCurrent();
            return engine->ensureLoaded(true);
        });
        // The install call waits on the prewarm's flight; then it must download.
        EXPECT_TRUE(installer.awaitWaiting());
        hold.release->count_down();
        // The prewarm must report false, as nothing was installed when it looked. The install call
        // must not take over that answer, but download and load.
        return !prewarm.get() && install.get();
    });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(installs.load(), 1);
}

TEST_F(ParakeetEngineTest, AnUnloadDuringAFirstLoadLeavesTheLoadGoingOn)
{
    install();
    CatalogHold hold = holdFirstCatalogRead();
    const bool loaded = test::onWorker([&] {
        auto load = std::async(std::launch::async, [&] { return engine->ensureLoaded(false); });
        hold.reached->wait();
        // The load is parked at its catalog read, so the engine holds no manager yet. Unloading
        // then succeeds with nothing to drop and must not cancel the load.
        const bool unloaded = engine->unload();
        hold.release->count_down();
        return unloaded && load.get();
    });
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(engine->isLoaded());
    EXPECT_EQ(backend->cleanups(), 0);
}

TEST_F(ParakeetEngineTest, AStaleResidencyIsRepairedBeforeLoading)
{
    install();
    // Records the worker as resident although the engine holds no model, the state that would
    // mislead a load trusting the coordinator alone.
    coordinator->registerWorker(engine->workerDescriptor(), true);
    ASSERT_TRUE(ensureLoaded(false));
    // One preparation shows that the models were really loaded despite the earlier record.
    EXPECT_EQ(backend->preparations(), 1);
    EXPECT_TRUE(worker()->isResident);
}

TEST_F(ParakeetEngineTest, UnloadDropsTheManagerAndTheNextCallLoadsAgain)
{
    EXPECT_TRUE(engine->unload()); // nothing held
    install();
    ASSERT_TRUE(ensureLoaded(false));
    // The coordinator evicts the idle worker when memory shrinks.
    const auto evicted = test::onWorker([&] { return coordinator->updateEnvironment(machine(GiB / 2)); });
    // The engine is not told to unload here; the eviction alone must reach it, drop the manager
    // and clean up once.
    EXPECT_EQ(evicted, std::vector<LocalWorkerID>{LocalWorkerID(ParakeetEngine::workerID)});
    EXPECT_FALSE(engine->isLoaded());
    EXPECT_EQ(backend->cleanups(), 1);
    // Without the memory back, the next load would be refused for its budget.
    coordinator->updateEnvironment(machine(16 * GiB));
    ASSERT_TRUE(ensureLoaded(false));
    // The count runs over the whole test: one preparation before the eviction and one after.
    EXPECT_EQ(backend->preparations(), 2);
}

TEST_F(ParakeetEngineTest, ThePrewarmLoadsAnInstalledPackWithoutDownloading)
{
    publish();
    ParakeetFastSpeechControl control(*engine);
    EXPECT_TRUE(control.isPartOfBuild());
    test::onWorker([&] { control.prewarm(); });
    test::drainMainThread();
    // The pack is published but not on disk, and a prewarm must not fetch it or show a download
    // item.
    EXPECT_FALSE(engine->isLoaded());
    EXPECT_EQ(installs.load(), 0);
    EXPECT_TRUE(center.items().isEmpty());

    pack.writeInto(installFolder());
    // The same control and engine succeed now, so a prewarm that found nothing is not remembered
    // as final.
    test::onWorker([&] { control.prewarm(); });
    EXPECT_TRUE(engine->isLoaded());
}

TEST_F(ParakeetEngineTest, TheWiredPrewarmOnThisPlatformEndsWithoutALogLine)
{
    AppContext context;
    // Connects the context to the shared engine, so the checks below ask ParakeetEngine::shared()
    // and not the fixture's engine.
    wireSpeech(context);
    ASSERT_TRUE(context.fastSpeech->isPartOfBuild());
    test::onWorker([&] { context.fastSpeech->prewarm(); });
    EXPECT_FALSE(ParakeetEngine::shared().isLoaded());
    // Asked directly as well, because prewarm returns no result that could show why nothing was
    // loaded.
    EXPECT_FALSE(test::onWorker([] { return ParakeetEngine::shared().ensureLoaded(false); }));
    const QString log = loggedLines();
    EXPECT_FALSE(log.contains(u"Parakeet"_qs)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"[ERROR]"_qs)) << log.toStdString();
}

} // namespace
} // namespace qm
