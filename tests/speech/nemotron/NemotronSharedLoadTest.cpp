// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronTestFixture.h"

#include "models/RegionalModelCatalog.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/WatchedThread.h"

#include <QSignalSpy>

namespace qm {
namespace {

using test::appleSiliconText;
using test::onWorker;
using CatalogError = RegionalModelCatalog::CatalogError;

// Exercises how the engine finds, installs and loads the models that its sessions share. No folder
// is installed at the start; tests that need one call installVerifiedFolder(). Concurrent callers
// are run with std::async while the test thread pumps the event loop, and gates in the scripted
// backend hold a load at a known point.
class NemotronSharedLoadTest : public test::NemotronTestFixture {
protected:
    int centerChanges = 0;

    void SetUp() override
    {
        NemotronTestFixture::SetUp();
        // Connected without a context object, so the lambda runs directly in the thread that emits
        // the signal.
        QObject::connect(&center, &ModelDownloadCenter::itemsChanged, [this] { ++centerChanges; });
    }

    QStringList backendLoads() const { return backend->callsOf(u"loadModels"_qs); }
};

TEST_F(NemotronSharedLoadTest, TwoConcurrentLoadsCallTheBackendOnceAndShareTheBundle)
{
    const QString folder = installVerifiedFolder();
    // Keeps the first load running until the second caller has arrived; otherwise the second could
    // simply find finished models and prove nothing about joining.
    backend->script.loadGate.close();
    auto first = std::async(std::launch::async, [&] { return engine->loadSharedModels(false, {}); });
    ASSERT_TRUE(QM_PUMP_UNTIL(backend->script.loadGate.held() >= 1));
    // Lets the test see that the second caller is blocked. The thread has to mark itself before it
    // calls the engine.
    test::WatchedThread joiner;
    auto second = std::async(std::launch::async, [&] {
        joiner.markCurrent();
        return engine->loadSharedModels(false, {});
    });
    // The second caller reaches the running flight before the load ends.
    ASSERT_TRUE(QM_PUMP_UNTIL(joiner.isWaiting()));
    backend->script.loadGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(first) && test::hasEnded(second)));
    const auto models = first.get();
    ASSERT_NE(models, nullptr);
    // The same pointer, not merely equal models: both callers share one bundle.
    EXPECT_EQ(second.get(), models);
    EXPECT_EQ(backendLoads(), QStringList{u"loadModels("_qs + folder + u')'});
    EXPECT_TRUE(engine->hasSharedModels());

    // The worker is resident with the engine's figures, and a further load
    // asks nobody.
    const auto snapshot = worker();
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->isResident);
    EXPECT_EQ(snapshot->footprint, (LocalResourceFootprint{1'600'000'000, 2'200'000'000, 1'400'000'000, 0}));
    EXPECT_EQ(snapshot->retention, LocalWorkerRetention::interactiveWarm);
    EXPECT_EQ(load(false), models);
    EXPECT_EQ(backendLoads().size(), 1);
}

TEST_F(NemotronSharedLoadTest, ACallerThatMayNotDownloadDoesNotWaitForALoadThatMay)
{
    installVerifiedFolder();
    backend->script.loadGate.close();
    // A flight that may download is held in the backend although the folder is already installed,
    // so the permission alone sets it apart from the next caller.
    auto downloading = std::async(std::launch::async, [&] { return engine->loadSharedModels(true, {}); });
    ASSERT_TRUE(QM_PUMP_UNTIL(backend->script.loadGate.held() >= 1));
    // Returns at once with nothing. Had this caller joined the flight, it would wait for a gate
    // that is opened only further down, and the test would hang.
    EXPECT_EQ(load(false), nullptr);
    // Nothing is held yet, so an eviction is granted and the load goes on.
    EXPECT_TRUE(engine->unloadSharedModels());
    backend->script.loadGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(downloading)));
    EXPECT_NE(downloading.get(), nullptr);
    EXPECT_TRUE(engine->hasSharedModels());
}

TEST_F(NemotronSharedLoadTest, ACallerThatMayDownloadStartsItsOwnFlightWhenTheJoinedOneEndsEmpty)
{
    installVerifiedFolder();
    // The flight without download permission has to end empty, since that is the case in which the
    // joined caller must try again for itself.
    backend->script.failLoad = true;
    backend->script.loadGate.close();
    auto quiet = std::async(std::launch::async, [&] { return engine->loadSharedModels(false, {}); });
    ASSERT_TRUE(QM_PUMP_UNTIL(backend->script.loadGate.held() >= 1));
    test::WatchedThread joiner;
    auto pane = std::async(std::launch::async, [&] {
        joiner.markCurrent();
        return engine->loadSharedModels(true, statuses.callback());
    });
    // The second caller has to be waiting on the first flight before the gate opens, or it would
    // start its own without ever having joined.
    ASSERT_TRUE(QM_PUMP_UNTIL(joiner.isWaiting()));
    backend->script.loadGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(quiet) && test::hasEnded(pane)));
    EXPECT_EQ(quiet.get(), nullptr);
    EXPECT_EQ(pane.get(), nullptr);
    // The second flight could download: with no pack and no pins it fails as
    // not released, without loading again.
    EXPECT_TRUE(statuses.texts().contains(u"Downloading streaming model…"_qs));
    // The failed load made the engine forget the folder, so the second flight goes on to the
    // install step, fails there and never reaches the backend.
    EXPECT_EQ(backendLoads().size(), 1);
}

TEST_F(NemotronSharedLoadTest, TheProbeLogsAnUnreadableManifestAndAnswersFalse)
{
    const QString path = home.filePath(u"broken-manifest.json"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    // Flushes the text to disk, so the probe reads the broken manifest and not an empty file.
    file.close();
    manifestURL = path;
    // An unreadable manifest does not escape the probe as an exception; the caller sees false and
    // the reason goes to the log.
    EXPECT_FALSE(onWorker([&] { return engine->hasVerifiedInstallation(); }));
    EXPECT_TRUE(test::loggedLines().contains(u"Nemotron installed-model probe failed: "_qs));
}

TEST_F(NemotronSharedLoadTest, WithNothingInstalledAndNoDownloadTheLoadEndsSilentlyWithNone)
{
    // Set up before the load, so that even a brief switch on and off would be counted.
    QSignalSpy downloadingChanged(engine.get(), &NemotronStreamEngine::isDownloadingChanged);
    EXPECT_EQ(load(false), nullptr);
    EXPECT_FALSE(engine->isDownloading());
    EXPECT_EQ(downloadingChanged.count(), 0);
    EXPECT_EQ(centerChanges, 0);
    EXPECT_TRUE(statuses.texts().isEmpty());
    EXPECT_TRUE(backendLoads().isEmpty());
    // The worker was not even registered. That differs from a failed load, after which a worker
    // exists but is not resident.
    EXPECT_FALSE(worker().has_value());
}

TEST_F(NemotronSharedLoadTest, AVerifiedFolderWhoseFilesWereDeletedIsNotReturned)
{
    const QString folder = installVerifiedFolder();
    // The first call shows that the folder is accepted while its files are there, so the later
    // refusal comes from the deletion.
    EXPECT_EQ(onWorker([&] { return engine->resolveModelDirectory(false, {}); }), folder);

    // One missing file is enough. The folder verified earlier is checked again on disk and then
    // also forgotten as the verified installation.
    QFile::remove(QDir(folder).filePath(u"encoder.mlmodelc/weights/weight.bin"_qs));
    EXPECT_FALSE(onWorker([&] { return engine->resolveModelDirectory(false, {}); }).has_value());
    EXPECT_FALSE(engine->verifiedInstallationDirectory().has_value());
}

TEST_F(NemotronSharedLoadTest, AFailedLoadReportsTheBackendsReasonAndForgetsTheFolderItCameFrom)
{
    installVerifiedFolder();
    backend->script.failLoad = true;
    EXPECT_EQ(load(false), nullptr);
    // The failure is the sole status: with downloads off, no download message comes before it.
    EXPECT_EQ(statuses.texts(), QStringList{u"Streaming model failed: "_qs + appleSiliconText});
    EXPECT_TRUE(test::loggedLines().contains(u"Nemotron shared-model load failed: "_qs + appleSiliconText));
    EXPECT_FALSE(engine->verifiedInstallationDirectory().has_value());
    EXPECT_FALSE(engine->hasSharedModels());
    // The load lease was given back: the worker is not resident.
    ASSERT_TRUE(worker());
    EXPECT_FALSE(worker()->isResident);
    // The bytes reserved for the load have to return to zero, or the failed attempt would go on
    // counting against the coordinator's totals.
    EXPECT_EQ(coordinator->totals().reservedLoadBytes, 0u);
}

TEST_F(NemotronSharedLoadTest, AStaleResidencyIsRepairedBeforeTheModelsAreLoaded)
{
    installVerifiedFolder();
    // Marks the worker resident while the engine holds no models, a state in which the registry
    // and the engine disagree.
    registry.registerWorker(engine->workerDescriptor(), true);
    ASSERT_TRUE(worker()->isResident);
    EXPECT_NE(load(false), nullptr);
    // The engine goes by the models it holds and not by the registry's flag, so the backend is
    // still asked to load.
    EXPECT_EQ(backendLoads().size(), 1);
    EXPECT_TRUE(worker()->isResident);
}

TEST_F(NemotronSharedLoadTest, WithoutAnApprovedPackOrAPinTableAnInstallFailsAsNotReleased)
{
    QStringList seenEntries;
    // The entry exists only while the install runs, so it has to be copied at each change. The
    // removal also signals a change, but the list is empty by then and adds nothing, which leaves
    // a single entry to compare.
    QObject::connect(&center, &ModelDownloadCenter::itemsChanged, [&] {
        for (const auto& item : center.items())
            seenEntries.append(item.id + u':' + item.displayName);
    });
    QSignalSpy downloadingChanged(engine.get(), &NemotronStreamEngine::isDownloadingChanged);

    // Resolving passes the install error on to its caller, whereas loading catches it, reports it
    // as a status and returns null, as the second half of this test shows.
    try {
        onWorker([&] { return engine->resolveModelDirectory(true, statuses.callback()); });
        FAIL() << "the install did not fail";
    } catch (const CatalogError& error) {
        EXPECT_EQ(error, CatalogError::snapshotNotReleased(QString::fromLatin1(NemotronModelPack::repository),
                                                           QString::fromLatin1(NemotronModelPack::revision)));
    }
    EXPECT_EQ(seenEntries, QStringList{u"nemotron:Newest live speech · Russian"_qs});
    EXPECT_TRUE(center.items().isEmpty());
    // One change when the download starts and one when it ends; the flag is reset although the
    // install threw.
    EXPECT_EQ(downloadingChanged.count(), 2);
    EXPECT_FALSE(engine->isDownloading());

    // Through a load: the same failure, reported, and nothing is loaded.
    EXPECT_EQ(load(true), nullptr);
    const QString notReleased = CatalogError::snapshotNotReleased(QString::fromLatin1(NemotronModelPack::repository),
                                                                  QString::fromLatin1(NemotronModelPack::revision))
                                    .localizedDescription();
    EXPECT_EQ(statuses.texts().last(), u"Streaming model failed: "_qs + notReleased);
    EXPECT_TRUE(statuses.texts().contains(u"Downloading streaming model…"_qs));
    EXPECT_TRUE(backendLoads().isEmpty());
    EXPECT_FALSE(engine->isDownloading());
}

TEST_F(NemotronSharedLoadTest, ACachedFileWithAWrongDigestIsRefused)
{
    // A table pinning one cached file by a digest the test computed.
    const QByteArray good = "pinned metadata";
    const QString path = u"multilingual/560ms/metadata.json"_qs;
    NemotronModelPins pins;
    pins.files.insert(path, SupplyChainManifest::Artifact{path, path, test::bytesSha256Hex(good), good.size()});
    // The pin table is handed over at construction, so a new engine is needed to use this one.
    engine = std::make_unique<NemotronStreamEngine>(dependencies(pins));
    const QString cached = QDir(backend->cacheDirectory()).filePath(path);
    QDir().mkpath(QFileInfo(cached).path());

    // Both contents are 15 bytes long, so the digest alone tells them apart. The wrong one comes
    // first, which also shows that a refusal does not stop the same engine from accepting the
    // folder once the file is right.
    for (const QByteArray& bytes : {QByteArray("pinned METADATA"), good}) {
        QFile file(cached);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the bytes before the engine hashes the file.
        file.close();
        const auto folder = onWorker([&] { return engine->resolveModelDirectory(false, {}); });
        if (bytes == good)
            EXPECT_EQ(folder, NemotronModelPack::variantDirectory(backend->cacheDirectory()));
        else
            EXPECT_FALSE(folder.has_value());
    }
}

TEST_F(NemotronSharedLoadTest, TheRegionalInstallComesBeforeTheBackendsCache)
{
    // The order decides which install is used when both exist. The regional path contains the pack
    // id and the revision, so an install of another revision would lie in a different folder.
    EXPECT_EQ(engine->candidateModelDirectories(),
              (QStringList{home.filePath(u"data/Quillmarsh/models/v1/nemotron35-asr-multilingual-560ms/"
                                         "1a41b75758b0337ff67db7d5408280aaaf23074e/multilingual/560ms"_qs),
                           home.filePath(u"backend-cache/multilingual/560ms"_qs)}));
    EXPECT_FALSE(engine->hasInstalledFiles());
    // Writes the last candidate, the backend's cache, and leaves the regional folder missing, so a
    // single complete candidate has to be enough.
    test::writeInstalledVariant(engine->candidateModelDirectories().last());
    EXPECT_TRUE(engine->hasInstalledFiles());
}

TEST_F(NemotronSharedLoadTest, TheProbeTrustsLoadedModelsAndTheSetupsScanWithoutLookingAtFiles)
{
    EXPECT_FALSE(onWorker([&] { return engine->hasVerifiedInstallation(); }));
    const QString folder = installVerifiedFolder();
    QDir(folder).removeRecursively();
    // No models are loaded in this test and the folder is gone, so the answer comes from what
    // installVerifiedFolder() left with the engine. A true result is therefore no proof that the
    // files still exist; resolveModelDirectory() is the call that looks again.
    EXPECT_TRUE(onWorker([&] { return engine->hasVerifiedInstallation(); }));
}

} // namespace
} // namespace qm
