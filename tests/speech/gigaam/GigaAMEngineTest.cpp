// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMEngine.h"

#include "GigaAMEngineTest.h"
#include "core/ApplicationResources.h"
#include "models/ArtifactIntegrity.h"
#include "models/RegionalInstallFlights.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalResourceCoordinator.h"
#include "support/https/HttpsTestServer.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>

namespace qm {
namespace {

using test::onWorker;

// The fixed facts of the three modes.

TEST_F(GigaAMEngineTest, InstancesAreChosenByWorkerIdWithTheRussianOneForAnyOtherId)
{
    // Addresses are compared, not contents: a lookup has to return the one shared engine, so that
    // its callers use the same loaded session.
    EXPECT_EQ(&GigaAMEngine::instanceForWorker(u"speech.multilingual.compact"_qs), &GigaAMEngine::multilingualCompact());
    EXPECT_EQ(&GigaAMEngine::instanceForWorker(u"speech.multilingual.maximum"_qs), &GigaAMEngine::multilingualMaximum());
    // A known worker of another kind and a null id both fall back to the Russian engine instead of
    // failing.
    for (const QString& id : {u"speech.russian"_qs, u"speech.streaming"_qs, QString()})
        EXPECT_EQ(&GigaAMEngine::instanceForWorker(id), &GigaAMEngine::russian());
    EXPECT_FALSE(GigaAMEngine::russian().multilingualMode().has_value());
    EXPECT_EQ(GigaAMEngine::multilingualMaximum().multilingualMode(), Mode::maximum600M);
}

TEST_F(GigaAMEngineTest, ModesCarryTheirFilesWorkersAndFootprints)
{
    // An empty mode stands for the Russian engine, here and in the constructor calls of the other
    // tests.
    struct Row {
        std::optional<Mode> mode;
        QString workerID;
        QString modelFile;
        qint64 blankID;
        std::uint64_t resident;
        std::uint64_t peak;
        QString firstFile;
        int fileCount;
    };
    // The Russian footprint agrees with the file sizes checked in the pin test below: 224'893'347
    // + 2'007 = 224'895'354 bytes; times 1.2, cut to a whole byte, gives 269'874'424 resident, and
    // times 1.5 gives 337'343'031 at the load peak.
    const std::vector<Row> rows{
        {std::nullopt, u"speech.russian"_qs, u"v3_e2e_ctc.int8.onnx"_qs, 256, 269'874'424, 337'343'031,
         u"v3_e2e_ctc.int8.onnx"_qs, 2},
        {Mode::compact220M, u"speech.multilingual.compact"_qs, u"ctc/multilingual_ctc.onnx"_qs, 70, 1'062'451'508,
         1'328'064'385, u"LICENSE"_qs, 6},
        {Mode::maximum600M, u"speech.multilingual.maximum"_qs, u"large_ctc/multilingual_large_ctc.onnx"_qs, 70,
         2'813'671'957, 3'517'089'946, u"LICENSE"_qs, 7},
    };
    for (const Row& row : rows) {
        GigaAMEngine engine(row.mode);
        EXPECT_EQ(engine.spec().workerID, row.workerID);
        EXPECT_EQ(engine.spec().modelFile, row.modelFile);
        EXPECT_EQ(engine.spec().blankID, row.blankID);
        // The names come in code unit order, which decides the first one: the capitals of LICENSE
        // sort before lower-case folders, and the dot in v3_e2e_ctc.int8.onnx sorts before the
        // underscore in v3_e2e_ctc_vocab.txt.
        const QStringList names = engine.requiredFileNames();
        EXPECT_EQ(names.size(), row.fileCount);
        EXPECT_EQ(names.first(), row.firstFile);
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        const LocalWorkerDescriptor descriptor = engine.workerDescriptor();
        EXPECT_EQ(descriptor.id.rawValue, row.workerID);
        EXPECT_EQ(descriptor.footprint.residentBytes, row.resident);
        EXPECT_EQ(descriptor.footprint.loadPeakBytes, row.peak);
        EXPECT_EQ(descriptor.footprint.metalBytes, 0u);
        EXPECT_EQ(descriptor.retention, LocalWorkerRetention::interactiveWarm);
    }
}

TEST_F(GigaAMEngineTest, TheModelFolderIsCreatedOnlyWhenAskedFor)
{
    GigaAMEngine engine(Mode::compact220M);
    // The call that must not create anything comes first; after the creating call the check for a
    // missing folder could no longer hold.
    const QString folder = engine.modelDirectory(false);
    EXPECT_EQ(folder, QDir(home.path()).filePath(u"Quillmarsh/gigaam-multilingual-220m"_qs));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(engine.modelDirectory(true), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The Russian model is fetched, checked and opened under its published
// 8-bit name and size; the multilingual models have no published pins.
TEST_F(GigaAMEngineTest, TheBundledPinsCoverTheRussianModelUnderItsPublishedNames)
{
    const auto path = ApplicationResources::url(QString::fromLatin1(GigaAMModelPins::resourceName), u"json"_qs);
    // The path is dereferenced next, so a missing resource has to end the test here.
    ASSERT_TRUE(path.has_value());
    const GigaAMModelPins pins = GigaAMModelPins::read(*path);
    EXPECT_EQ(pins.russian.repository, u"istupakov/gigaam-v3-onnx"_qs);
    EXPECT_TRUE(pins.multilingual.repository.isEmpty());
    for (const auto& digest : pins.multilingual.sha256)
        EXPECT_TRUE(digest.isEmpty());
    // The ten multilingual files are still listed by name, each with an empty digest. The count
    // keeps the loop above from passing on an empty list.
    EXPECT_EQ(pins.multilingual.sha256.size(), 10);

    // Only the pins are replaced, so the artifacts below are built from the bundled digests and
    // the engine's own file sizes rather than from a small test model.
    GigaAMEngine::Dependencies d;
    d.pins = pins;
    const GigaAMEngine russian(std::nullopt, d);
    EXPECT_TRUE(russian.isPinned());
    EXPECT_EQ(russian.spec().modelFile, u"v3_e2e_ctc.int8.onnx"_qs);
    const auto artifacts = russian.artifacts();
    const std::map<QString, qint64> sizes{{u"v3_e2e_ctc.int8.onnx"_qs, 224'893'347}, {u"v3_e2e_ctc_vocab.txt"_qs, 2'007}};
    ASSERT_EQ(std::size_t(artifacts.size()), sizes.size());
    for (const auto& [name, bytes] : sizes) {
        // A missing name ends the test before its entry is read, so the checks below compare a
        // real artifact.
        ASSERT_TRUE(artifacts.contains(name)) << name.toStdString();
        const auto& artifact = artifacts.value(name);
        EXPECT_EQ(artifact.localFileName, name);
        EXPECT_EQ(artifact.byteCount, bytes) << name.toStdString();
        EXPECT_EQ(artifact.sha256, pins.russian.sha256.value(name)) << name.toStdString();
        EXPECT_TRUE(artifact.isPinned()) << name.toStdString();
    }
    // The same pins that make the Russian engine pinned leave both multilingual ones unpinned,
    // because their digests are empty.
    for (const Mode mode : {Mode::compact220M, Mode::maximum600M})
        EXPECT_FALSE(GigaAMEngine(mode, d).isPinned());
}

// Without pins: no lookup, and each way of loading fails with its code.

TEST_F(GigaAMEngineTest, WithoutPinsNothingIsLookedUpAndLoadsFailWithTheirCodes)
{
    // The fixture's dependencies describe the test model, so both its pins and its ready-made
    // artifacts have to be cleared before the engine counts as unpinned.
    GigaAMEngine::Dependencies d = dependencies(GigaAMTestModel::russian());
    d.pins = GigaAMModelPins{};
    d.artifacts.reset();
    // The counter is atomic because an engine may call the lookup from a thread other than the
    // test's. It is declared before the engine that refers to it and so outlives it.
    std::atomic<int> lookups = 0;
    d.resolve = [&](const auto&) {
        ++lookups;
        return std::optional<GigaAMEngine::Installation>();
    };
    GigaAMEngine engine(std::nullopt, d);
    // Even a folder holding files of the right names is not hashed.
    GigaAMTestModel::russian().writeTo(engine.modelDirectory(true));
    // The right files are in place by now, so a false result shows that missing pins alone rule
    // the installation out.
    EXPECT_FALSE(engine.resolveInstallation());

    EXPECT_FALSE(ensureLoaded(engine, false));
    EXPECT_TRUE(ensureLoaded(engine, true) == false);
    EXPECT_EQ(lookups, 0);
    // The first text comes from the load that may not download. The other two come from the one
    // that may: it announces the download, then fails on the model's URL before a request leaves.
    EXPECT_EQ(statuses.texts(),
              (QStringList{u"GigaAM load failed: GigaAM is not installed locally"_qs, u"Downloading GigaAM-v3…"_qs,
                           u"GigaAM load failed: invalid pinned model URL: v3_e2e_ctc.int8.onnx"_qs}));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GigaAMEngineTest, NothingInstalledAndNoDownloadGivesCode4WithoutCreatingAFolder)
{
    GigaAMEngine engine(std::nullopt, dependencies(GigaAMTestModel::russian()));
    EXPECT_FALSE(engine.resolveInstallation());
    EXPECT_FALSE(ensureLoaded(engine, false));
    EXPECT_EQ(statuses.texts(), QStringList{u"GigaAM load failed: GigaAM is not installed locally"_qs});
    // Asking for the path with false keeps the check itself from creating the folder it looks for.
    // The parent folder is checked as well, as creating the model folder would have left it
    // behind.
    EXPECT_FALSE(QFileInfo::exists(engine.modelDirectory(false)));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(u"Quillmarsh"_qs)));
}

// Loading and downloading.

TEST_F(GigaAMEngineTest, APackThePolicyDisablesGivesCode6WithoutAnyRequest)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    // The policy is set after the engine exists and before the load. Even a caller that may
    // download gets the refusal as its only status text, with no download announced first.
    withdrawnPack(engine, model);
    EXPECT_FALSE(ensureLoaded(engine, true));
    EXPECT_EQ(statuses.texts(), QStringList{
        u"GigaAM load failed: This optional speech pack is disabled by the signed distribution policy."_qs});
}

TEST_F(GigaAMEngineTest, AReleasedPackIsInstalledThroughTheInstallerWithItsProgressAsStatusText)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine::Dependencies d = dependencies(model);
    const QString installed = home.filePath(u"installed"_qs);
    // The installer gets a function that plays the whole install: it reports progress once, writes
    // the model files and returns their folder. It is a local that the engine reaches through a
    // pointer, so it must be declared before the engine to outlive it.
    RegionalInstallFlights installer(*downloader, [&](const RegionalInstallFlights::InstallRequest& request,
                                                      const RegionalInstallFlights::ProgressHandler& progress,
                                                      std::stop_token) {
        EXPECT_EQ(request.pack.id, u"gigaam-test"_qs);
        progress({request.pack.id, u"v3_e2e_ctc.int8.onnx"_qs, RegionalModelDistribution::Provider::objectStorage, 42, 100});
        // The files must be complete before the folder is returned, since the engine opens the
        // model from there.
        model.writeTo(installed);
        return installed;
    });
    d.installer = &installer;
    GigaAMEngine engine(std::nullopt, d);
    publishPack(engine, model, RegionalModelDistribution::ManifestStatus::released);
    EXPECT_TRUE(ensureLoaded(engine, true));
    // The status text is made from the progress values: 42 of 100 bytes from object storage
    // becomes "via objectStorage… 42%".
    EXPECT_TRUE(statuses.texts().contains(u"Downloading GigaAM-v3 via objectStorage… 42%"_qs));
    // The test server stays unused, which shows that the pack came through the installer and not
    // by a direct fetch.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GigaAMEngineTest, ACallerThatMayDownloadStartsASecondFlightWhenTheJoinedOneFindsNothing)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine::Dependencies d = dependencies(model);
    // Two promises fix the order: the first reports that a lookup has begun, the second keeps that
    // lookup waiting until the test lets it go.
    std::promise<void> firstLookup;
    std::promise<void> letGo;
    std::shared_future<void> gate = letGo.get_future().share();
    std::atomic<int> lookups = 0;
    d.resolve = [&](const auto&) {
        // Only the first lookup signals and waits. A second set_value on the same promise would
        // throw, and the later flight has to run through without stopping.
        if (lookups++ == 0) {
            firstLookup.set_value();
            gate.wait();
        }
        return std::optional<GigaAMEngine::Installation>();
    };
    GigaAMEngine engine(std::nullopt, d);
    serve(engine, model);
    auto withoutDownload = std::async(std::launch::async, [&] { return engine.ensureLoaded(false, statuses.callback()); });
    // Waiting here makes sure that the flight without download is the one already under way when
    // the second caller arrives.
    firstLookup.get_future().wait();
    auto withDownload = std::async(std::launch::async, [&] { return engine.ensureLoaded(true, statuses.callback()); });
    // Give the download-allowing caller a moment to join the first flight;
    // should it come later it starts its own flight, with the same outcome.
    withDownload.wait_for(std::chrono::milliseconds(20));
    // Both callers are started by now. The first flight ends with nothing found, which is final
    // for the caller that may not download, while the other goes on to fetch the model.
    letGo.set_value();
    EXPECT_FALSE(withoutDownload.get());
    EXPECT_TRUE(onWorker([&] { return withDownload.get(); }));
    EXPECT_TRUE(engine.isLoaded());
    // The refusal comes first because the flight that may download starts its work only after the
    // first has failed.
    EXPECT_EQ(statuses.texts().first(), u"GigaAM load failed: GigaAM is not installed locally"_qs);
}

TEST_F(GigaAMEngineTest, InstalledFilesThatVerifyLoadWithoutAnyRequest)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    // The files on disk match the test model's digests, so the lookup accepts them even though the
    // load below may not download.
    EXPECT_TRUE(engine.resolveInstallation());
    EXPECT_TRUE(ensureLoaded(engine, false));
    // The list is compared as a whole: one loading text and no download text.
    EXPECT_EQ(statuses.texts(), QStringList{u"Loading GigaAM-v3…"_qs});
    EXPECT_TRUE(engine.isLoaded());
    // Loaded: answered at once, without the registry.
    EXPECT_TRUE(ensureLoaded(engine, false));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GigaAMEngineTest, ConcurrentLoadsShareOneDownloadAndOneSession)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    // The last argument makes the server hold its answer, which keeps the first load in
    // mid-download until the release below.
    serve(engine, model, true);

    auto first = std::async(std::launch::async, [&] { return engine.ensureLoaded(true, statuses.callback()); });
    // The download shows its centre entry first, on the main thread.
    ASSERT_TRUE(onWorker([&] { return server.waitUntilHolding(); }));
    // This caller may download too, so it can share the load in progress. The one after it may
    // not, and has to be answered before the release, or it would no longer meet a running
    // download.
    auto second = std::async(std::launch::async, [&] { return engine.ensureLoaded(true, statuses.callback()); });
    // A caller that may not download does not wait for a downloading load.
    EXPECT_FALSE(engine.ensureLoaded(false, statuses.callback()));
    server.release();
    // The wait runs on a worker so that the main thread stays free for the download's centre
    // entry; blocking it here could leave the load waiting for that thread.
    EXPECT_TRUE(onWorker([&] { return first.get(); }));
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(engine.isLoaded());
    // Two loads succeeded, yet the loading text appears once: the model was opened a single time
    // for both.
    EXPECT_EQ(statuses.texts().count(u"Loading GigaAM-v3…"_qs), 1);
    EXPECT_TRUE(center.items().isEmpty());
}

// The bundled manifest releases the model for fetching from its hub only: the
// engine fetches the pinned files from there and checks each against its pin.
// A file whose bytes differ from the pin is refused with the check's text and
// leaves no model file and no partial file behind.
TEST_F(GigaAMEngineTest, AModelReleasedForItsHubOnlyIsFetchedFromThereAndAChangedByteIsRefused)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    // An engine with default dependencies is built just to read the model's file name from its
    // spec.
    const QString modelFile = GigaAMEngine(std::nullopt).spec().modelFile;
    for (const bool tampered : {false, true}) {
        SCOPED_TRACE(tampered ? "a changed byte" : "the pinned bytes");
        GigaAMEngine engine(std::nullopt, dependencies(model));
        const QString folder = engine.modelDirectory(false);
        // Both passes use the same folder. Without this the second would find the files the first
        // one installed and would not fetch the changed ones.
        QDir(folder).removeRecursively();
        publishPack(engine, model, RegionalModelDistribution::ManifestStatus::released,
                    RegionalModelDistribution::RedistributionStatus::upstreamOnly);
        // The copy is what the server sends, while the pins still come from the unchanged model.
        // Flipping one bit keeps the length, so the size still fits and only the digest can tell
        // the files apart.
        GigaAMTestModel served = model;
        if (tampered) {
            // The graph is fetched first and refused: the vocabulary is never asked for.
            served.files[modelFile][100] = char(served.files[modelFile][100] ^ 0x01);
            server.expect("GET", resolvePath(engine, modelFile),
                          server.serveFile({served.files[modelFile].toStdString()}));
        } else {
            serve(engine, served);
        }
        // The recorded texts pile up over both passes; from here on only those of the current pass
        // are looked at.
        const qsizetype before = statuses.texts().size();

        EXPECT_FALSE(ensureLoaded(engine, false)) << "nothing is installed yet";
        EXPECT_EQ(ensureLoaded(engine, true), !tampered);
        EXPECT_EQ(engine.isLoaded(), !tampered);
        const QStringList texts = statuses.texts().mid(before);
        EXPECT_TRUE(texts.contains(u"Downloading GigaAM-v3…"_qs));
        // Hidden files are listed as well, so a partial file under a dotted name would be seen
        // too.
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (tampered) {
            // The pinned digest goes first and the digest of the received bytes second; swapped,
            // the text would not match.
            const QString expected = u"GigaAM load failed: "_qs
                + ArtifactIntegrity::VerificationError::digestMismatch(
                      model.artifacts().value(modelFile).sha256, test::sha256Hex(served.files[modelFile]))
                      .message();
            EXPECT_EQ(texts.last(), expected);
            EXPECT_FALSE(left.contains(modelFile));
            EXPECT_TRUE(left.filter(u".part"_qs).isEmpty()) << left.join(u", "_qs).toStdString();
        } else {
            EXPECT_EQ(texts.last(), u"Loading GigaAM-v3…"_qs);
            EXPECT_TRUE(left.contains(modelFile));
        }
        EXPECT_TRUE(center.items().isEmpty());
    }
}

TEST_F(GigaAMEngineTest, ABudgetRefusalKeepsTheRussianFiles)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    // The coordinator is given a machine of half a GiB, and the registry built on it replaces the
    // fixture's, so the refusal comes from the budget and not from the files.
    auto small = LocalResourceCoordinator::create(compute, machine(GiB / 2));
    LocalEngineResourceRegistry smallRegistry{small, compute};
    GigaAMEngine::Dependencies d = dependencies(model);
    d.registry = &smallRegistry;
    // The coordinator counts with the real model's size.
    d.artifacts.reset();
    // The digests are those of the small test files, which keeps the engine pinned while its sizes
    // stay those of the real model.
    for (const QString& name : model.files.keys())
        d.pins.russian.sha256.insert(name, test::sha256Hex(model.files.value(name)));
    // This engine is never loaded; it only names and creates the folder. The one under test is
    // built further down, once the lookup can return that folder.
    GigaAMEngine engine(std::nullopt, d);
    const QString folder = engine.modelDirectory(true);
    model.writeTo(folder);
    // The real sizes do not match the test files, so hand the folder over as installed.
    GigaAMEngine::Dependencies withFolder = d;
    withFolder.resolve = [&](const auto&) {
        return std::optional<GigaAMEngine::Installation>({folder, InstalledModelResolver::Source::legacy});
    };
    GigaAMEngine refused(std::nullopt, withFolder);
    EXPECT_FALSE(ensureLoaded(refused, false));
    // The text is read by index next, so the count has to stop the test when nothing was reported.
    // Only the prefix is compared, as the rest is the coordinator's wording.
    ASSERT_EQ(statuses.texts().size(), 1);
    EXPECT_TRUE(statuses.texts()[0].startsWith(u"GigaAM load failed: "_qs));
    // The files would fail a fresh check, as their sizes are not the real ones. That they survive
    // shows that a budget refusal starts no such check, unlike the failed session in the next
    // test.
    for (const QString& name : model.files.keys())
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(name))) << name.toStdString();
}

TEST_F(GigaAMEngineTest, AFailedRussianSessionRemovesOnlyTheLegacyFilesThatFailAFreshCheck)
{
    GigaAMTestModel model = GigaAMTestModel::russian();
    // The dependencies are taken while the model is still intact, so the pins describe the good
    // graph. Were the graph changed first, the bad bytes would match their own digest and be kept.
    GigaAMEngine::Dependencies d = dependencies(model);
    GigaAMEngine probe(std::nullopt, d);
    const QString folder = probe.modelDirectory(true);
    model.files[u"v3_e2e_ctc.int8.onnx"_qs] = QByteArray("not a graph");
    model.writeTo(folder);
    // The lookup hands the folder over as a legacy install without checking it, which lets the
    // load get as far as opening the broken graph.
    d.resolve = [&](const auto&) {
        return std::optional<GigaAMEngine::Installation>({folder, InstalledModelResolver::Source::legacy});
    };
    GigaAMEngine engine(std::nullopt, d);
    EXPECT_FALSE(ensureLoaded(engine, false));
    // Each file is judged on its own: the graph no longer matches its digest and is removed, while
    // the vocabulary still matches and stays.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(u"v3_e2e_ctc.int8.onnx"_qs)));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"v3_e2e_ctc_vocab.txt"_qs)));
    EXPECT_FALSE(engine.isLoaded());
    // Nothing is held afterwards: the worker can be admitted again.
    EXPECT_NE(registry.registerWorker(engine.workerDescriptor()), nullptr);
}

// Transcription.

} // namespace
} // namespace qm
