// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperPreparationFixture.h"

#include "services/transcription/WhisperVoiceActivityPack.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/WatchedThread.h"
#include "support/services/TranscriptionDependencies.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qm {
namespace {

using test::drainMainThread;
using namespace std::chrono_literals;

const auto refusal = u"This speech option is not available in this build. Choose a recommended quality level in Settings."_qs;
const auto compileNote = u"Preparing the speech engine for this computer — the first run compiles it, which takes a few minutes. It happens only once."_qs;

// The voice activity pack of the bundled source, as a test manifest lists it.
RegionalModelDistribution::Pack voiceActivityPack(const QByteArray& data)
{
    const auto source = WhisperVoiceActivityPack::bundledSource();
    RegionalModelDistribution::Pack pack;
    pack.id = u"whisper-vad"_qs;
    pack.displayName = u"Silero VAD"_qs;
    pack.repository = source->repository;
    pack.revision = source->revision;
    pack.installDirectory = u"whisper-vad"_qs;
    pack.redistributionStatus = RegionalModelDistribution::RedistributionStatus::approved;
    pack.licenses = {RegionalModelDistribution::LicenseRequirement{
        u"MIT"_qs, u"MIT License"_qs, u"https://example.com/license"_qs, u"LICENSE"_qs, {}, {}, {}, false, {}}};
    pack.allowsUpstreamFallback = true;
    pack.files.push_back({source->file, SHA256Digest::hexString(SHA256Digest::of(data)), data.size(), std::nullopt,
                          std::nullopt});
    return pack;
}

class WhisperPreparationTest : public test::WhisperPreparationFixture {
protected:
    const QString smallModel = QString::fromLatin1(small);
    const QString previous = u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs;

    void SetUp() override
    {
        WhisperPreparationFixture::SetUp();
        SettingsKeys::whisperModelRaw.write(UserDefaults::standard(), previous);
        service = makeService();
    }

    // Publishes the model's pack and the voice activity pack, and serves both;
    // the voice activity file is refused with 404 unless `served`.
    void publishWithVoiceActivity(const QString& model, const QByteArray& vad, bool served)
    {
        const auto source = *WhisperVoiceActivityPack::bundledSource();
        makePackFiles(model);
        const QString path = home.filePath(u"regional-model-manifest.json"_qs);
        ASSERT_TRUE(test::writeManifestFile(path, test::manifestOf({pack(), voiceActivityPack(vad)})));
        manifestURL = path;
        serveFiles();
        const std::string hub = "/" + source.repository.toStdString() + "/resolve/" + source.revision.toStdString()
                                + "/" + source.file.toStdString();
        server.expect("GET", hub, served ? server.serveFile({.data = vad.toStdString()})
                                         : test::HttpsTestServer::respond(404));
    }
};

TEST_F(WhisperPreparationTest, ADownloadedModelLoadsWithProgressNotesAndLeavesNoDownloadItem)
{
    publish(smallModel);
    serveFiles();
    bool sawItem = false;
    QObject::connect(&center, &ModelDownloadCenter::itemsChanged, [&] {
        for (const auto& item : center.items())
            sawItem = sawItem || (item.id == u"whisper"_qs && item.displayName.startsWith(u"Whisper Small · "_qs));
    });

    const QStringList notes = load(smallModel);

    const TranscriptionState state = service->state();
    EXPECT_TRUE(state.whisperReady);
    EXPECT_FALSE(state.isLoadingModel);
    EXPECT_EQ(state.currentModel, smallModel);
    EXPECT_EQ(state.engineNote, u"Engine ready · prepared in 0 s"_qs);
    ASSERT_GE(notes.size(), 4);
    EXPECT_TRUE(notes.first().startsWith(u"Downloading speech engine ("_qs)) << notes.first().toStdString();
    EXPECT_TRUE(notes.first().endsWith(u", first time only)…"_qs)) << notes.first().toStdString();
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const QString& note) {
        return note.startsWith(u"Downloading speech engine… "_qs) && note.contains(u" of "_qs);
    })) << notes.join(u" | "_qs).toStdString();
    EXPECT_TRUE(notes.contains(compileNote));
    EXPECT_EQ(notes.last(), u"Engine ready · prepared in 0 s"_qs);
    EXPECT_TRUE(sawItem);
    EXPECT_TRUE(center.items().isEmpty());
    EXPECT_EQ(neighbours->eventNames(),
              (QStringList{u"model.download.started"_qs, u"model.download.finished"_qs, u"model.prepare.finished"_qs}));
    EXPECT_EQ(neighbours->statuses(), QStringList{u"speech ready"_qs});
    ASSERT_EQ(backend->creations(), 1);
    EXPECT_EQ(backend->configurations()[0].modelFolder, installedModelFolder(smallModel));
    EXPECT_FALSE(backend->configurations()[0].download);
    EXPECT_EQ(service->loadedWhisperModelName(), smallModel);
    EXPECT_EQ(SettingsKeys::whisperModelRaw.read(), smallModel);
    EXPECT_EQ(speechWorker()->isResident, true);
}

TEST_F(WhisperPreparationTest, AVariantTheCatalogDoesNotPinIsRefusedWithoutARequest)
{
    for (const QString& model : {u"gigaam-v3"_qs, QString(), u"openai_whisper-small_217MB"_qs}) {
        load(model);
        const TranscriptionState state = service->state();
        EXPECT_EQ(state.currentModel, previous);
        EXPECT_FALSE(state.whisperReady);
        EXPECT_FALSE(state.isLoadingModel);
        EXPECT_EQ(state.engineNote, refusal);
        EXPECT_TRUE(test::loggedLines().contains(u"\""_qs + model + u"\": it is not pinned"_qs));
    }
    EXPECT_TRUE(neighbours->eventNames().isEmpty());
    EXPECT_EQ(backend->creations(), 0);
}

TEST_F(WhisperPreparationTest, APinnedVariantThatTheManifestDoesNotReleaseEndsAsAnInventoryFailure)
{
    load(smallModel);
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.currentModel, previous);
    EXPECT_FALSE(state.whisperReady);
    EXPECT_FALSE(state.isLoadingModel);
    EXPECT_TRUE(state.engineNote.startsWith(u"The download stopped: "_qs)) << state.engineNote.toStdString();
    EXPECT_TRUE(test::loggedLines().contains(u"Speech: pinned snapshot inventory failed: "_qs));
    EXPECT_TRUE(neighbours->eventNames().isEmpty());
    EXPECT_TRUE(neighbours->statuses().isEmpty());
}

TEST_F(WhisperPreparationTest, WithoutDownloadPermissionAMissingModelAsksToBeInstalled)
{
    publish(smallModel);
    load(smallModel, false, false);
    EXPECT_EQ(service->state().currentModel, smallModel);
    EXPECT_FALSE(service->state().whisperReady);
    EXPECT_FALSE(service->state().isLoadingModel);
    EXPECT_EQ(service->state().engineNote, u"Ready to install the recommended speech model."_qs);

    // Files an earlier hub download left in the documents folder.
    const QString partial = home.filePath(u"Documents/huggingface/models/owner/whisper-coreml/"_qs + smallModel);
    QDir().mkpath(partial);
    QFile file(partial + u"/AudioEncoder.part"_qs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    load(smallModel, false, false);
    EXPECT_EQ(service->state().engineNote, u"The speech engine is only partly downloaded — install it again to finish."_qs);
    EXPECT_TRUE(neighbours->eventNames().isEmpty());
    EXPECT_EQ(backend->creations(), 0);
}

TEST_F(WhisperPreparationTest, TooLittleFreeSpaceAsksForTheShortfallInWholeGigabytes)
{
    publish(smallModel);
    neighbours->freeBytes = 2'000'000'000;
    load(smallModel);
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.engineNote, u"Not enough free space for the speech model. Free at least 4 GB and try again."_qs);
    EXPECT_EQ(state.currentModel, previous);
    EXPECT_FALSE(state.whisperReady);
    EXPECT_FALSE(state.isLoadingModel);
    ASSERT_EQ(neighbours->events().size(), 1u);
    EXPECT_EQ(neighbours->events()[0].name, u"model.download.failed"_qs);
    EXPECT_EQ(neighbours->events()[0].tags.value(u"code"_qs), u"disk.low"_qs);
    EXPECT_EQ(neighbours->statuses(), QStringList{u"speech failed:disk.low"_qs});
}

TEST_F(WhisperPreparationTest, AMissingModelFileEndsIncompleteWithALogLineNamingExactlyThatPath)
{
    // An installer that leaves the model file out of the tree it reports.
    const QString missing = u"ggml-small-q5_1.bin"_qs;
    publish(smallModel);
    RegionalInstallFlights partialInstaller(*downloader, [&](const auto& request, const auto&, std::stop_token) {
        const QString directory = downloader->installDirectory(request.pack);
        QDir().mkpath(directory);
        for (const auto& [path, data] : packFiles) {
            if (path == missing)
                continue;
            QDir().mkpath(QFileInfo(directory + u'/' + path).path());
            QFile file(directory + u'/' + path);
            file.open(QIODevice::WriteOnly);
            file.write(data);
        }
        return directory;
    });
    TranscriptionService::Dependencies d = test::transcriptionDependencies();
    d.settings = &AppSettings::shared();
    d.backend = backend;
    d.neighbours = neighbours;
    d.catalog = catalog.get();
    d.installer = &partialInstaller;
    d.registry = &registry;
    d.downloadCenter = &center;
    d.clock = &clock;
    service = std::make_unique<TranscriptionService>(d);

    load(smallModel);
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.engineNote, u"The speech engine download did not finish — start it again to continue where it stopped."_qs);
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_EQ(state.currentModel, previous);
    EXPECT_FALSE(state.whisperReady);
    EXPECT_FALSE(state.isLoadingModel);
    EXPECT_TRUE(test::loggedLines().contains(u"Speech: download ended incomplete — missing "_qs + missing + u'\n'));
    EXPECT_EQ(neighbours->eventNames().last(), u"model.download.failed"_qs);
    EXPECT_EQ(neighbours->events().back().tags.value(u"code"_qs), u"model.incomplete"_qs);
    EXPECT_EQ(neighbours->statuses(), QStringList{u"speech failed:model.incomplete"_qs});
    EXPECT_EQ(backend->creations(), 0);
    EXPECT_TRUE(center.items().isEmpty());
    service.reset();
}

TEST_F(WhisperPreparationTest, AnEngineThatFailsToLoadShowsTheFailureTextAndRestoresTheModel)
{
    publish(smallModel);
    serveFiles();
    backend->failure = std::make_exception_ptr(std::runtime_error("compile failed."));
    load(smallModel);
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.engineNote, u"The download stopped: compile failed. Press Install again — it continues where it stopped."_qs);
    EXPECT_EQ(state.currentModel, previous);
    EXPECT_FALSE(state.lastJobFailed);
    EXPECT_FALSE(state.whisperReady);
    EXPECT_FALSE(state.isLoadingModel);
    EXPECT_EQ(neighbours->eventNames().last(), u"model.download.failed"_qs);
    EXPECT_EQ(neighbours->statuses(), QStringList{u"speech failed:engine.failed"_qs});
    // The load's lease is given back; no engine stays behind.
    EXPECT_FALSE(service->whisper());
    EXPECT_FALSE(speechWorker()->isResident);
    EXPECT_EQ(coordinator->currentSnapshot().reservedLoadBytes, 0u);
}

// The engine note keeps the cause of the failure it tells, read once from the
// failure's words as they reach the note, so the engine pill names it without
// reading the note; the next note, whatever it says, carries no old cause.
TEST_F(WhisperPreparationTest, AFailedLoadLeavesItsCauseWithTheEngineNoteUntilTheNextNote)
{
    const struct {
        const char* words;
        std::optional<FailureCause> cause;
    } cases[] = {
        {"HTTP 403 Forbidden", FailureCause::downloadRefused},
        {"The network connection was lost.", FailureCause::noNetwork},
        {"compile failed.", std::nullopt},
    };
    publish(smallModel);
    serveFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        backend->failure = std::make_exception_ptr(std::runtime_error(c.words));
        load(smallModel);
        EXPECT_FALSE(service->state().whisperReady);
        EXPECT_EQ(service->state().engineNoteCause, c.cause) << service->state().engineNote.toStdString();
    }
    backend->failure = std::make_exception_ptr(std::runtime_error("HTTP 403 Forbidden"));
    load(smallModel);
    ASSERT_EQ(service->state().engineNoteCause, FailureCause::downloadRefused);
    backend->failure = nullptr;
    load(smallModel);
    ASSERT_TRUE(service->state().whisperReady) << service->state().engineNote.toStdString();
    EXPECT_EQ(service->state().engineNoteCause, std::nullopt);
}

TEST_F(WhisperPreparationTest, PassingTheDeadlineTimesOutKeepsTheFilesAndTheNextRunSkipsTheDownload)
{
    publish(smallModel);
    serveFiles();
    backend->hold();
    std::thread preparation([&] { service->loadModel(smallModel, false, true); });
    ASSERT_TRUE(backend->waitForHeldCreation());
    // The load ticker and the deadline sleep on the clock.
    ASSERT_TRUE(clock.waitForSleepers(2));
    clock.advance(20min);
    preparation.join();
    drainMainThread();

    TranscriptionState state = service->state();
    EXPECT_EQ(state.engineNote, u"The speech engine did not finish loading. Check the connection and try again — the downloaded model is kept."_qs);
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_EQ(state.currentModel, previous);
    EXPECT_FALSE(state.whisperReady);
    EXPECT_FALSE(state.isLoadingModel);
    EXPECT_EQ(neighbours->statuses(), QStringList{u"speech failed:prepare.timeout"_qs});
    EXPECT_FALSE(neighbours->eventNames().contains(u"model.download.failed"_qs));
    EXPECT_EQ(service->modelGate().availablePermits(), 1);
    EXPECT_EQ(coordinator->currentSnapshot().reservedLoadBytes, 0u);
    EXPECT_FALSE(speechWorker()->isResident);
    EXPECT_TRUE(WhisperModelFiles::isUsableLocalFile(installedModelFolder(smallModel) + u"/ggml-small-q5_1.bin"_qs));

    // The server expected each file once: the next run finds them installed.
    backend->release();
    const QStringList notes = load(smallModel);
    EXPECT_EQ(notes.first(), u"Preparing speech engine… (first run after reinstall)"_qs);
    EXPECT_TRUE(service->state().whisperReady);
    EXPECT_EQ(neighbours->eventNames().last(), u"model.prepare.finished"_qs);
    EXPECT_EQ(neighbours->events().back().tags.value(u"firstRun"_qs), u"no"_qs);
}

TEST_F(WhisperPreparationTest, TheLoadTickerCountsMinutesAndSecondsOfTheLoad)
{
    publish(smallModel);
    serveFiles();
    backend->hold();
    QStringList notes;
    std::mutex lock;
    std::condition_variable noted;
    std::thread preparation([&] {
        service->loadModel(smallModel, false, true, [&](const QString& note) {
            {
                std::lock_guard hold(lock);
                notes.append(note);
            }
            noted.notify_all();
        });
    });
    ASSERT_TRUE(backend->waitForHeldCreation());
    for (int tick = 0; tick < 12; ++tick) {
        ASSERT_TRUE(clock.waitForSleepers(2));
        std::unique_lock hold(lock);
        const qsizetype before = notes.size();
        clock.advance(5s);
        // The ticker writes its note before the clock moves on.
        ASSERT_TRUE(noted.wait_for(hold, test::hangLimit, [&] { return notes.size() > before; })) << tick;
    }
    backend->release();
    preparation.join();
    drainMainThread();
    const auto tickerNote = [](const QString& time) {
        return u"Preparing the speech engine for this computer… "_qs + time + u" (first run only)"_qs;
    };
    EXPECT_TRUE(notes.contains(tickerNote(u"0:05"_qs)));
    EXPECT_TRUE(notes.contains(tickerNote(u"0:10"_qs)));
    EXPECT_TRUE(notes.contains(tickerNote(u"1:00"_qs)));
    EXPECT_EQ(notes.last(), u"Engine ready · prepared in 60 s"_qs);
}

// The service's going stops the start-up preparation held in the engine's
// creation and waits for it, instead of leaving it running on a service that
// has gone; the preparation's end is still told.
TEST_F(WhisperPreparationTest, TheServicesGoingStopsTheStartUpPreparationAndWaitsForIt)
{
    publish(smallModel);
    serveFiles();
    load(smallModel);
    ASSERT_TRUE(service->state().whisperReady);
    SettingsKeys::whisperModelRaw.write(UserDefaults::standard(), smallModel);
    service = makeService();
    backend->hold();
    std::atomic_bool ended = false;
    service->prepareSpeechModel([&] { ended = true; });
    ASSERT_TRUE(backend->waitForHeldCreation());
    service.reset();
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(backend->creations(), 2);
    backend->release();
}

TEST_F(WhisperPreparationTest, TwoCallersForOneModelShareOneCreationAndLeaveTheSlotEmpty)
{
    publish(smallModel);
    serveFiles();
    backend->hold();
    std::thread first([&] { service->loadModel(smallModel, false, true); });
    ASSERT_TRUE(backend->waitForHeldCreation());
    test::WatchedThread joiner;
    std::thread second([&] {
        joiner.markCurrent();
        service->loadModel(smallModel, true, true);
    });
    EXPECT_TRUE(QM_PUMP_UNTIL(joiner.isWaiting())); // on the running flight
    backend->release();
    first.join();
    second.join();
    drainMainThread();
    EXPECT_EQ(backend->creations(), 1);
    EXPECT_TRUE(service->state().whisperReady);

    // Ready and loaded: a third call returns at once without a preparation.
    const QStringList notes = load(smallModel);
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_EQ(backend->creations(), 1);
}

TEST_F(WhisperPreparationTest, ACallerForAnotherModelWaitsForTheRunningFlightAndThenPreparesItsOwn)
{
    publish(smallModel);
    serveFiles();
    backend->hold();
    std::thread first([&] { service->loadModel(smallModel, false, true); });
    ASSERT_TRUE(backend->waitForHeldCreation());
    // The turbo variant is pinned but not released: its own preparation ends
    // at the inventory, after the small one's.
    test::WatchedThread joiner;
    std::thread second([&] {
        joiner.markCurrent();
        service->loadModel(QString::fromLatin1(turbo), false, true);
    });
    EXPECT_TRUE(QM_PUMP_UNTIL(joiner.isWaiting())); // on the running flight
    EXPECT_TRUE(service->state().isLoadingModel);
    backend->release();
    first.join();
    second.join();
    drainMainThread();
    EXPECT_EQ(backend->creations(), 1);
    EXPECT_TRUE(service->state().engineNote.startsWith(u"The download stopped: "_qs));
    EXPECT_EQ(service->state().currentModel, smallModel);
}

// A download installs the voice activity model beside the Whisper model and
// hands its verified file to the engine.
TEST_F(WhisperPreparationTest, TheVoiceActivityModelIsInstalledWithTheModelAndHandedToTheEngine)
{
    const QByteArray vad(4096, 'v');
    publishWithVoiceActivity(smallModel, vad, true);
    load(smallModel);
    EXPECT_TRUE(service->state().whisperReady) << service->state().engineNote.toStdString();
    ASSERT_EQ(backend->creations(), 1);
    const std::optional<QString> handed = backend->configurations()[0].voiceActivityModel;
    ASSERT_TRUE(handed.has_value());
    QFile file(*handed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), vad);
    EXPECT_EQ(WhisperVoiceActivityPack::installedFile(*catalog), handed);
}

// When the voice activity model cannot be downloaded the Whisper model still
// loads, without it, and the failure is logged.
TEST_F(WhisperPreparationTest, AVoiceActivityModelThatFailsToDownloadLeavesTheEngineWithoutIt)
{
    publishWithVoiceActivity(smallModel, QByteArray(4096, 'v'), false);
    load(smallModel);
    EXPECT_TRUE(service->state().whisperReady) << service->state().engineNote.toStdString();
    ASSERT_EQ(backend->creations(), 1);
    EXPECT_FALSE(backend->configurations()[0].voiceActivityModel.has_value());
    EXPECT_TRUE(test::loggedLines().contains(u"Speech: the voice activity model was not installed: "_qs));
}

TEST_F(WhisperPreparationTest, ModelIsInstalledOnlyWithAMatchingReceiptAndAWholeModelFile)
{
    EXPECT_FALSE(service->modelIsInstalled(smallModel)); // no manifest lists it
    publish(smallModel);
    EXPECT_FALSE(service->modelIsInstalled(smallModel));
    serveFiles();
    load(smallModel);
    EXPECT_TRUE(service->modelIsInstalled(smallModel));
    EXPECT_FALSE(service->modelIsInstalled(u"gigaam-v3"_qs));
    // A model file replaced after it was verified no longer matches the
    // receipt, even with the same size.
    const QString file = installedModelFolder(smallModel) + u"/ggml-small-q5_1.bin"_qs;
    const QByteArray whole = packFiles.begin()->second;
    QFile::remove(file);
    QFile replaced(file);
    ASSERT_TRUE(replaced.open(QIODevice::WriteOnly));
    replaced.write(QByteArray(whole.size(), 'x'));
    replaced.close();
    EXPECT_FALSE(service->modelIsInstalled(smallModel));
}

// A model file replaced after it was verified is caught before anything loads
// it: the next preparation finds no verified install and downloads again (the
// server refuses here), and the engine is never created from the new bytes.
TEST_F(WhisperPreparationTest, AModelFileReplacedAfterVerificationIsNotLoaded)
{
    publish(smallModel);
    serveFiles();
    load(smallModel);
    ASSERT_TRUE(service->state().whisperReady);
    ASSERT_EQ(backend->creations(), 1);

    const QString file = installedModelFolder(smallModel) + u"/ggml-small-q5_1.bin"_qs;
    const qint64 size = QFileInfo(file).size();
    QFile::remove(file);
    QFile replaced(file);
    ASSERT_TRUE(replaced.open(QIODevice::WriteOnly));
    replaced.write(QByteArray(size, 'x'));
    replaced.close();
    service = makeService(); // a fresh service: nothing loaded to reuse
    const std::string hub = "/" + neighbours->pin.repository.toStdString() + "/resolve/"
                            + neighbours->pin.revision.toStdString() + "/ggml-small-q5_1.bin";
    server.expect("GET", hub, test::HttpsTestServer::respond(404));
    load(smallModel);
    EXPECT_FALSE(service->state().whisperReady);
    EXPECT_EQ(backend->creations(), 1);
    // The host has no such file: pressing Install again cannot continue anything.
    EXPECT_TRUE(service->state().engineNote.startsWith(u"The download failed: "_qs))
        << service->state().engineNote.toStdString();
    EXPECT_FALSE(service->state().engineNote.contains(u"Press Install again"_qs));
}

} // namespace
} // namespace qm
