// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMEngine.h"

#include "core/ApplicationResources.h"
#include "models/ArtifactIntegrity.h"
#include "models/RegionalInstallFlights.h"
#include "platform/http/HttpClient.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalResourceCoordinator.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioSampleLoaderError.h"
#include "speech/diarization/TestWav.h"
#include "speech/gigaam/GigaAMTestModels.h"
#include "support/OnWorker.h"
#include "support/https/HttpsTestServer.h"
#include "support/models/Manifests.h"
#include "support/models/RegionalModelsHome.h"
#include "support/speech/StatusLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

namespace qm {
namespace {

using test::GigaAMTestModel;
using test::onWorker;
using test::HttpsTestServer;
using Mode = GigaAMMultilingualMode;
using Workload = LocalComputeCoordinator::Workload;

class GigaAMEngineTest : public ::testing::Test, protected test::RegionalModelsHome {
protected:
    HttpsTestServer server;
    HttpClient http{HttpClient::Configuration{server.certificatePem()}};
    test::StatusLog statuses;

    GigaAMEngine::Dependencies dependencies(const GigaAMTestModel& model)
    {
        GigaAMEngine::Dependencies d;
        d.pins = model.pins();
        d.artifacts = model.artifacts();
        d.hubOrigin = server.origin();
        d.http = &http;
        d.catalog = catalog.get();
        d.registry = &registry;
        d.downloadCenter = &center;
        return d;
    }

    std::string resolvePath(const GigaAMEngine& engine, const QString& remotePath) const
    {
        return ("/" + test::testRepository + u"/resolve/"_qs + engine.spec().revision + u'/' + remotePath).toStdString();
    }

    // Expects one request for every file of the model.
    void serve(const GigaAMEngine& engine, const GigaAMTestModel& model, bool hold = false)
    {
        for (auto it = model.files.begin(); it != model.files.end(); ++it) {
            auto handler = server.serveFile({it.value().toStdString()});
            server.expect("GET", resolvePath(engine, it.key()), hold ? server.holdBefore(handler) : handler);
        }
    }

    // A withdrawn manifest listing the model's pack: the distribution policy
    // disables the model.
    void withdrawnPack(const GigaAMEngine& engine, const GigaAMTestModel& model)
    {
        publishPack(engine, model, RegionalModelDistribution::ManifestStatus::withdrawn);
    }

    void publishPack(const GigaAMEngine& engine, const GigaAMTestModel& model,
                     RegionalModelDistribution::ManifestStatus status,
                     RegionalModelDistribution::RedistributionStatus redistribution =
                         RegionalModelDistribution::RedistributionStatus::approved)
    {
        using Distribution = RegionalModelDistribution;
        Distribution::Pack pack;
        pack.id = u"gigaam-test"_qs;
        pack.displayName = u"Test pack"_qs;
        pack.repository = test::testRepository;
        pack.revision = engine.spec().revision;
        pack.installDirectory = pack.id;
        pack.allowsUpstreamFallback = true;
        pack.redistributionStatus = redistribution;
        pack.licenses = {Distribution::LicenseRequirement{u"MIT"_qs, u"MIT License"_qs, u"https://example.com/license"_qs,
                                                          u"LICENSE"_qs, {}, {}, {}, false, {}}};
        for (const auto& artifact : model.artifacts())
            pack.files.push_back({artifact.remotePath, artifact.sha256, artifact.byteCount, std::nullopt, std::nullopt});
        const QString path = home.filePath(u"regional-model-manifest.json"_qs);
        ASSERT_TRUE(test::writeManifestFile(path, test::manifestOf({pack}, status)));
        manifestURL = path;
    }

    bool ensureLoaded(GigaAMEngine& engine, bool allowsDownload)
    {
        return onWorker([&] { return engine.ensureLoaded(allowsDownload, statuses.callback()); });
    }
};

// The fixed facts of the three modes.

TEST_F(GigaAMEngineTest, InstancesAreChosenByWorkerIdWithTheRussianOneForAnyOtherId)
{
    EXPECT_EQ(&GigaAMEngine::instanceForWorker(u"speech.multilingual.compact"_qs), &GigaAMEngine::multilingualCompact());
    EXPECT_EQ(&GigaAMEngine::instanceForWorker(u"speech.multilingual.maximum"_qs), &GigaAMEngine::multilingualMaximum());
    for (const QString& id : {u"speech.russian"_qs, u"speech.streaming"_qs, QString()})
        EXPECT_EQ(&GigaAMEngine::instanceForWorker(id), &GigaAMEngine::russian());
    EXPECT_FALSE(GigaAMEngine::russian().multilingualMode().has_value());
    EXPECT_EQ(GigaAMEngine::multilingualMaximum().multilingualMode(), Mode::maximum600M);
}

TEST_F(GigaAMEngineTest, ModesCarryTheirFilesWorkersAndFootprints)
{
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
    ASSERT_TRUE(path.has_value());
    const GigaAMModelPins pins = GigaAMModelPins::read(*path);
    EXPECT_EQ(pins.russian.repository, u"istupakov/gigaam-v3-onnx"_qs);
    EXPECT_TRUE(pins.multilingual.repository.isEmpty());
    for (const auto& digest : pins.multilingual.sha256)
        EXPECT_TRUE(digest.isEmpty());
    EXPECT_EQ(pins.multilingual.sha256.size(), 10);

    GigaAMEngine::Dependencies d;
    d.pins = pins;
    const GigaAMEngine russian(std::nullopt, d);
    EXPECT_TRUE(russian.isPinned());
    EXPECT_EQ(russian.spec().modelFile, u"v3_e2e_ctc.int8.onnx"_qs);
    const auto artifacts = russian.artifacts();
    const std::map<QString, qint64> sizes{{u"v3_e2e_ctc.int8.onnx"_qs, 224'893'347}, {u"v3_e2e_ctc_vocab.txt"_qs, 2'007}};
    ASSERT_EQ(std::size_t(artifacts.size()), sizes.size());
    for (const auto& [name, bytes] : sizes) {
        ASSERT_TRUE(artifacts.contains(name)) << name.toStdString();
        const auto& artifact = artifacts.value(name);
        EXPECT_EQ(artifact.localFileName, name);
        EXPECT_EQ(artifact.byteCount, bytes) << name.toStdString();
        EXPECT_EQ(artifact.sha256, pins.russian.sha256.value(name)) << name.toStdString();
        EXPECT_TRUE(artifact.isPinned()) << name.toStdString();
    }
    for (const Mode mode : {Mode::compact220M, Mode::maximum600M})
        EXPECT_FALSE(GigaAMEngine(mode, d).isPinned());
}

// Without pins: no lookup, and each way of loading fails with its code.

TEST_F(GigaAMEngineTest, WithoutPinsNothingIsLookedUpAndLoadsFailWithTheirCodes)
{
    GigaAMEngine::Dependencies d = dependencies(GigaAMTestModel::russian());
    d.pins = GigaAMModelPins{};
    d.artifacts.reset();
    std::atomic<int> lookups = 0;
    d.resolve = [&](const auto&) {
        ++lookups;
        return std::optional<GigaAMEngine::Installation>();
    };
    GigaAMEngine engine(std::nullopt, d);
    // Even a folder holding files of the right names is not hashed.
    GigaAMTestModel::russian().writeTo(engine.modelDirectory(true));
    EXPECT_FALSE(engine.resolveInstallation());

    EXPECT_FALSE(ensureLoaded(engine, false));
    EXPECT_TRUE(ensureLoaded(engine, true) == false);
    EXPECT_EQ(lookups, 0);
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
    EXPECT_FALSE(QFileInfo::exists(engine.modelDirectory(false)));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(u"Quillmarsh"_qs)));
}

// Loading and downloading.

TEST_F(GigaAMEngineTest, APackThePolicyDisablesGivesCode6WithoutAnyRequest)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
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
    RegionalInstallFlights installer(*downloader, [&](const RegionalInstallFlights::InstallRequest& request,
                                                      const RegionalInstallFlights::ProgressHandler& progress,
                                                      std::stop_token) {
        EXPECT_EQ(request.pack.id, u"gigaam-test"_qs);
        progress({request.pack.id, u"v3_e2e_ctc.int8.onnx"_qs, RegionalModelDistribution::Provider::objectStorage, 42, 100});
        model.writeTo(installed);
        return installed;
    });
    d.installer = &installer;
    GigaAMEngine engine(std::nullopt, d);
    publishPack(engine, model, RegionalModelDistribution::ManifestStatus::released);
    EXPECT_TRUE(ensureLoaded(engine, true));
    EXPECT_TRUE(statuses.texts().contains(u"Downloading GigaAM-v3 via objectStorage… 42%"_qs));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GigaAMEngineTest, ACallerThatMayDownloadStartsASecondFlightWhenTheJoinedOneFindsNothing)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine::Dependencies d = dependencies(model);
    std::promise<void> firstLookup;
    std::promise<void> letGo;
    std::shared_future<void> gate = letGo.get_future().share();
    std::atomic<int> lookups = 0;
    d.resolve = [&](const auto&) {
        if (lookups++ == 0) {
            firstLookup.set_value();
            gate.wait();
        }
        return std::optional<GigaAMEngine::Installation>();
    };
    GigaAMEngine engine(std::nullopt, d);
    serve(engine, model);
    auto withoutDownload = std::async(std::launch::async, [&] { return engine.ensureLoaded(false, statuses.callback()); });
    firstLookup.get_future().wait();
    auto withDownload = std::async(std::launch::async, [&] { return engine.ensureLoaded(true, statuses.callback()); });
    // Give the download-allowing caller a moment to join the first flight;
    // should it come later it starts its own flight, with the same outcome.
    withDownload.wait_for(std::chrono::milliseconds(20));
    letGo.set_value();
    EXPECT_FALSE(withoutDownload.get());
    EXPECT_TRUE(onWorker([&] { return withDownload.get(); }));
    EXPECT_TRUE(engine.isLoaded());
    EXPECT_EQ(statuses.texts().first(), u"GigaAM load failed: GigaAM is not installed locally"_qs);
}

TEST_F(GigaAMEngineTest, InstalledFilesThatVerifyLoadWithoutAnyRequest)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    EXPECT_TRUE(engine.resolveInstallation());
    EXPECT_TRUE(ensureLoaded(engine, false));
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
    serve(engine, model, true);

    auto first = std::async(std::launch::async, [&] { return engine.ensureLoaded(true, statuses.callback()); });
    // The download shows its centre entry first, on the main thread.
    ASSERT_TRUE(onWorker([&] { return server.waitUntilHolding(); }));
    auto second = std::async(std::launch::async, [&] { return engine.ensureLoaded(true, statuses.callback()); });
    // A caller that may not download does not wait for a downloading load.
    EXPECT_FALSE(engine.ensureLoaded(false, statuses.callback()));
    server.release();
    EXPECT_TRUE(onWorker([&] { return first.get(); }));
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(engine.isLoaded());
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
    const QString modelFile = GigaAMEngine(std::nullopt).spec().modelFile;
    for (const bool tampered : {false, true}) {
        SCOPED_TRACE(tampered ? "a changed byte" : "the pinned bytes");
        GigaAMEngine engine(std::nullopt, dependencies(model));
        const QString folder = engine.modelDirectory(false);
        QDir(folder).removeRecursively();
        publishPack(engine, model, RegionalModelDistribution::ManifestStatus::released,
                    RegionalModelDistribution::RedistributionStatus::upstreamOnly);
        GigaAMTestModel served = model;
        if (tampered) {
            // The graph is fetched first and refused: the vocabulary is never asked for.
            served.files[modelFile][100] = char(served.files[modelFile][100] ^ 0x01);
            server.expect("GET", resolvePath(engine, modelFile),
                          server.serveFile({served.files[modelFile].toStdString()}));
        } else {
            serve(engine, served);
        }
        const qsizetype before = statuses.texts().size();

        EXPECT_FALSE(ensureLoaded(engine, false)) << "nothing is installed yet";
        EXPECT_EQ(ensureLoaded(engine, true), !tampered);
        EXPECT_EQ(engine.isLoaded(), !tampered);
        const QStringList texts = statuses.texts().mid(before);
        EXPECT_TRUE(texts.contains(u"Downloading GigaAM-v3…"_qs));
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (tampered) {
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
    auto small = LocalResourceCoordinator::create(compute, machine(GiB / 2));
    LocalEngineResourceRegistry smallRegistry{small, compute};
    GigaAMEngine::Dependencies d = dependencies(model);
    d.registry = &smallRegistry;
    // The coordinator counts with the real model's size.
    d.artifacts.reset();
    for (const QString& name : model.files.keys())
        d.pins.russian.sha256.insert(name, test::sha256Hex(model.files.value(name)));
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
    ASSERT_EQ(statuses.texts().size(), 1);
    EXPECT_TRUE(statuses.texts()[0].startsWith(u"GigaAM load failed: "_qs));
    for (const QString& name : model.files.keys())
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(name))) << name.toStdString();
}

TEST_F(GigaAMEngineTest, AFailedRussianSessionRemovesOnlyTheLegacyFilesThatFailAFreshCheck)
{
    GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine::Dependencies d = dependencies(model);
    GigaAMEngine probe(std::nullopt, d);
    const QString folder = probe.modelDirectory(true);
    model.files[u"v3_e2e_ctc.int8.onnx"_qs] = QByteArray("not a graph");
    model.writeTo(folder);
    d.resolve = [&](const auto&) {
        return std::optional<GigaAMEngine::Installation>({folder, InstalledModelResolver::Source::legacy});
    };
    GigaAMEngine engine(std::nullopt, d);
    EXPECT_FALSE(ensureLoaded(engine, false));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(u"v3_e2e_ctc.int8.onnx"_qs)));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"v3_e2e_ctc_vocab.txt"_qs)));
    EXPECT_FALSE(engine.isLoaded());
    // Nothing is held afterwards: the worker can be admitted again.
    EXPECT_NE(registry.registerWorker(engine.workerDescriptor()), nullptr);
}

// Transcription.

std::vector<float> silence(qsizetype count)
{
    return std::vector<float>(std::size_t(count), 0.0f);
}

void addNoise(std::vector<float>& samples, qsizetype from, qsizetype count)
{
    QRandomGenerator random(7);
    for (qsizetype i = from; i < std::min(from + count, qsizetype(samples.size())); ++i)
        samples[std::size_t(i)] = float(random.generateDouble() - 0.5);
}

TEST_F(GigaAMEngineTest, TheRussianModelRunsOnceOverInputOfOneWindow)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    serve(engine, model);
    const auto result = onWorker([&] {
        return engine.transcribe(silence(16'000), true, Workload::fileSpeech, statuses.callback());
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, u"привет"_qs);
    ASSERT_EQ(result->words.size(), 1u);
    EXPECT_EQ(statuses.texts().last(), u"GigaAM-v3 recognizing…"_qs);
    // Too short for one window: empty, but loaded first.
    const auto shortResult = onWorker([&] {
        return engine.transcribe(silence(319), false, Workload::fileSpeech, statuses.callback());
    });
    ASSERT_TRUE(shortResult.has_value());
    EXPECT_TRUE(shortResult->text.isEmpty());
    EXPECT_TRUE(shortResult->words.empty());
}

TEST_F(GigaAMEngineTest, MultilingualInputIsRecognisedInOverlappingChunksJoinedOnce)
{
    struct Case {
        qsizetype sampleCount;
        qsizetype burstAt;   // where a 0.1 s loud stretch starts
        double expectedStart; // its word's start in seconds from the input's start
    };
    // One stretch in the second chunk only, shifted by 23 s; one in the
    // overlap, seen by both chunks and kept once.
    const std::vector<Case> cases{{400'000, 390'000, 390'000 / 16'000.0}, {384'001, 376'000, 376'000 / 16'000.0}};
    const GigaAMTestModel model = GigaAMTestModel::multilingualCompact();
    GigaAMEngine engine(Mode::compact220M, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    for (const Case& c : cases) {
        std::vector<float> samples = silence(c.sampleCount);
        addNoise(samples, c.burstAt, 1'600);
        test::StatusLog chunkStatuses;
        const auto result = onWorker([&] {
            return engine.transcribe(samples, false, Workload::fileSpeech, chunkStatuses.callback());
        });
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->text, u"a"_qs);
        ASSERT_EQ(result->words.size(), 1u);
        EXPECT_NEAR(result->words[0].start, c.expectedStart, 0.03);
        EXPECT_EQ(chunkStatuses.texts().mid(chunkStatuses.texts().size() - 3),
                  (QStringList{u"GigaAM Multilingual 220M recognizing…"_qs,
                               u"GigaAM Multilingual 220M recognizing… 1/2"_qs,
                               u"GigaAM Multilingual 220M recognizing… 2/2"_qs}));
    }
}

TEST_F(GigaAMEngineTest, ARefusedUseLeaseGivesNoneSilentlyAndAnUnloadedModelIsLoadedAgain)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    ASSERT_TRUE(ensureLoaded(engine, false));
    // The coordinator no longer counts the worker as resident.
    coordinator->markUnloaded(LocalWorkerID(engine.spec().workerID));
    test::StatusLog refused;
    EXPECT_FALSE(onWorker([&] {
        return engine.transcribe(silence(16'000), false, Workload::fileSpeech, refused.callback());
    }).has_value());
    EXPECT_TRUE(refused.texts().isEmpty());

    // Eviction runs the descriptor's unload; the next transcription loads anew.
    EXPECT_TRUE(engine.workerDescriptor().unload());
    EXPECT_FALSE(engine.isLoaded());
    const auto result = onWorker([&] {
        return engine.transcribe(silence(16'000), false, Workload::fileSpeech, statuses.callback());
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, u"привет"_qs);
}

TEST_F(GigaAMEngineTest, CancellingBetweenChunksReturnsNoneReportsItAndLeavesNoLeaseHeld)
{
    const GigaAMTestModel model = GigaAMTestModel::multilingualCompact();
    GigaAMEngine engine(Mode::compact220M, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    ASSERT_TRUE(ensureLoaded(engine, false));
    std::stop_source stop;
    QStringList texts;
    // Cancelled while the first of two chunks is being recognised.
    const auto progress = [&](const QString& text) {
        texts.append(text);
        if (text.endsWith(u"1/2"))
            stop.request_stop();
    };
    const auto result = onWorker([&] {
        return engine.transcribe(silence(400'000), false, Workload::fileSpeech, progress, stop.get_token());
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(texts.last(), u"GigaAM error: cancelled"_qs);
    EXPECT_FALSE(texts.contains(u"GigaAM Multilingual 220M recognizing… 2/2"_qs));
    // With the lease released the worker can be marked unloaded.
    EXPECT_NO_THROW(coordinator->markUnloaded(LocalWorkerID(engine.spec().workerID)));
}

// The file entry: the recording read a window at a time.

// A 16-bit WAV of `count` silent samples with loud 0.1 s stretches at
// `bursts`; the file's own samples (as the loader reads them) are returned.
std::vector<float> writeRecording(const QString& path, qsizetype count, const std::vector<qsizetype>& bursts)
{
    std::vector<float> samples = silence(count);
    for (const qsizetype at : bursts)
        addNoise(samples, at, 1'600);
    std::vector<qint16> frames(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        frames[i] = qint16(samples[i] * 32767.0f);
    EXPECT_TRUE(test::writeWav(path, frames, 16'000, 1));
    return loadAudioSamples(path);
}

bool sameWords(const std::vector<WordStamp>& a, const std::vector<WordStamp>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WordStamp& x, const WordStamp& y) {
        return x.word == y.word && x.start == y.start && x.end == y.end;
    });
}

// Recognises the file and, as before, its whole samples; expects the same
// text, word times and progress texts, and returns the samples' transcript
// with the progress texts.
std::pair<CTCTranscript, QStringList> expectFileAsSamples(GigaAMEngine& engine, const QString& path,
                                                          const std::vector<float>& samples)
{
    test::StatusLog whole;
    test::StatusLog windows;
    const auto expected = onWorker([&] {
        return engine.transcribe(samples, false, Workload::fileSpeech, whole.callback());
    });
    const auto result = onWorker([&] {
        return engine.transcribeFile(path, false, Workload::fileSpeech, windows.callback());
    });
    EXPECT_TRUE(expected.has_value());
    EXPECT_TRUE(result.has_value());
    if (!expected || !result)
        return {};
    EXPECT_EQ(result->text, expected->text);
    EXPECT_TRUE(sameWords(result->words, expected->words));
    EXPECT_EQ(windows.texts(), whole.texts());
    return {*expected, whole.texts()};
}

TEST_F(GigaAMEngineTest, AFileReadAWindowAtATimeGivesTheWordsTimesAndCountersOfItsWholeSamples)
{
    struct Case {
        qsizetype sampleCount;
        std::vector<qsizetype> bursts;
        std::size_t fewestWords; // what makes the comparison tell
    };
    // One window exactly and one sample more; two windows exactly and one
    // sample more; and a file of six windows with stretches inside windows,
    // in the overlaps and in the last sample's window. (This model spells
    // every stretch of a window as one more "a" of the window's one word.)
    const std::vector<Case> cases{
        {384'000, {100'000, 370'000}, 1},
        {384'001, {376'000, 383'000}, 1},
        {752'000, {200'000, 367'000, 740'000}, 1},
        {752'001, {737'000, 751'000}, 1},
        {1'900'000, {50'000, 368'500, 500'000, 737'000, 1'104'500, 1'300'000, 1'472'000, 1'850'000, 1'898'000}, 4},
    };
    const GigaAMTestModel model = GigaAMTestModel::multilingualCompact();
    GigaAMEngine engine(Mode::compact220M, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    ASSERT_TRUE(ensureLoaded(engine, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sampleCount);
        const QString path = home.filePath(u"recording.wav"_qs);
        const std::vector<float> samples = writeRecording(path, c.sampleCount, c.bursts);
        ASSERT_EQ(qsizetype(samples.size()), c.sampleCount);
        EXPECT_GE(expectFileAsSamples(engine, path, samples).first.words.size(), c.fewestWords);
    }
}

TEST_F(GigaAMEngineTest, TheRussianModelReadsAShortFileInOneRunAndALongOneInWindowsJoinedAtTheSeams)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    ASSERT_TRUE(ensureLoaded(engine, false));
    const QString path = home.filePath(u"recording.wav"_qs);

    const auto [expected, texts] = expectFileAsSamples(engine, path, writeRecording(path, 384'000, {}));
    EXPECT_EQ(expected.text, u"привет"_qs);
    EXPECT_EQ(texts, QStringList{u"GigaAM-v3 recognizing…"_qs});

    // Three windows: every window reads "привет", repeated across each seam
    // and kept once; the same samples handed over whole (a speaker's long
    // turn) go through the same windows, never one run over all of them.
    const auto [joined, windowTexts] = expectFileAsSamples(engine, path, writeRecording(path, 752'001, {}));
    EXPECT_EQ(joined.text, u"привет"_qs);
    EXPECT_EQ(joined.words.size(), 1u);
    EXPECT_EQ(windowTexts.mid(windowTexts.size() - 4),
              (QStringList{u"GigaAM-v3 recognizing…"_qs, u"GigaAM-v3 recognizing… 1/3"_qs,
                           u"GigaAM-v3 recognizing… 2/3"_qs, u"GigaAM-v3 recognizing… 3/3"_qs}));
}

TEST_F(GigaAMEngineTest, AStoppedFileRunEndsWithinOneWindowAndAnUnreadableFileFailsBeforeAnyLoad)
{
    const GigaAMTestModel model = GigaAMTestModel::multilingualCompact();
    GigaAMEngine engine(Mode::compact220M, dependencies(model));
    model.writeTo(engine.modelDirectory(true));

    const QString notAudio = home.filePath(u"notes.wav"_qs);
    QFile file(notAudio);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4'096, 'x'));
    file.close();
    for (const QString& path : {notAudio, home.filePath(u"missing.wav"_qs)}) {
        EXPECT_THROW(onWorker([&] {
            return engine.transcribeFile(path, false, Workload::fileSpeech, statuses.callback());
        }),
                     AudioSampleLoaderError);
        EXPECT_FALSE(engine.isLoaded());
    }

    const QString path = home.filePath(u"recording.wav"_qs);
    writeRecording(path, 1'900'000, {});
    std::stop_source stop;
    QStringList texts;
    const auto progress = [&](const QString& text) {
        texts.append(text);
        if (text.endsWith(u"2/6"))
            stop.request_stop();
    };
    const auto result = onWorker([&] {
        return engine.transcribeFile(path, false, Workload::fileSpeech, progress, stop.get_token());
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(texts.last(), u"GigaAM error: cancelled"_qs);
    EXPECT_FALSE(texts.contains(u"GigaAM Multilingual 220M recognizing… 3/6"_qs)) << texts.join(u'|').toStdString();
    EXPECT_NO_THROW(coordinator->markUnloaded(LocalWorkerID(engine.spec().workerID)));
}

} // namespace
} // namespace qm
