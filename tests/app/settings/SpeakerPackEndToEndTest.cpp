// SPDX-License-Identifier: GPL-3.0-or-later
// Speaker labels end to end: the models pane's speaker card installs the two
// speaker graphs from the test's HTTPS server under a test manifest, and a
// transcription of two voices through the transcription service then saves
// one label per voice in the library item and its readable copy. The graphs
// are generated ones that tell the two synthetic voices apart; the speech
// engine is a scripted Whisper-family engine, everything between them is the
// product's own.
#include "LiveSpeakerModelsSetup.h"
#include "ModelsPaneContext.h"
#include "SpeakerModelsCardModel.h"
#include "base/WorkPool.h"
#include "core/AppFolders.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "models/ModelsModule.h"
#include "platform/UserDefaults.h"
#include "services/output/TranscriptWriter.h"
#include "resources/ResourcesModule.h"
#include "services/transcription/PlatformFileTranscriptionEngines.h"
#include "services/transcription/SpeechServerUpload.h"
#include "services/transcription/WhisperPreparationFixture.h"
#include "speech/SpeechObjects.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/diarization/SpeakerTestGraphs.h"
#include "speech/diarization/TwoVoiceFixture.h"
#include "speech/server/SpeechTelemetry.h"
#include "support/TestPaths.h"
#include "support/models/GeneratedPacks.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

#include <map>
#include <set>

namespace qm {
namespace {

QStringList filesUnder(const QString& folder, const QString& pattern)
{
    QStringList found;
    QDirIterator files(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return found;
}

// Over the back end the parameter names ("diar.method").
class SpeakerPackEndToEndTest : public test::WhisperPreparationFixture,
                                public ::testing::WithParamInterface<const char*> {
protected:
    SpeechTelemetry telemetry;
    std::unique_ptr<SpeechObjects> speech;
    std::unique_ptr<LiveSpeakerModelsSetup> speakerSetup;
    std::map<const SpeakerModelFiles::Part*, QByteArray> graphs{
        {&SpeakerModelFiles::segmentation, test::SpeakerTestGraphs::pitchSegmentation()},
        {&SpeakerModelFiles::embedding, test::SpeakerTestGraphs::lowBandEmbedding()}};

    void SetUp() override
    {
        WhisperPreparationFixture::SetUp();
        publishSpeakerPacks();
        // The speech area over this test's catalog, installer and coordinator,
        // made on the main thread as the application makes it.
        const ModelsModule models{*catalog, installer, center, client};
        const ResourcesModule resources{*compute, *coordinator, registry};
        speech = std::make_unique<SpeechObjects>(models, resources, telemetry);
        const SpeechModule area = speech->module();
        speakerSetup = std::make_unique<LiveSpeakerModelsSetup>(area.diarization);

        service = makeService(backend, std::make_shared<PlatformFileTranscriptionEngines>(
                                           *compute, area.systemSpeech, area.nemotron, area.diarization,
                                           SpeechServerUpload(area.speechServerClient, area.speechServer)));
        // The library writes each saved item's readable copy, as the
        // application's wiring has it do.
        HistoryStore::shared().setMirror(TranscriptWriter::shared());

        UserDefaults& defaults = UserDefaults::standard();
        SettingsKeys::transcriptionEngineRaw.write(defaults, u"whisper"_qs);
        SettingsKeys::languageRaw.write(defaults, u"en"_qs);
        SettingsKeys::enableDiarization.write(defaults, true);
        // The generated voiceprints are not scaled like real ones, so the
        // automatic count's distance threshold does not fit them: the count is
        // given, as a user may.
        SettingsKeys::diarSpeakerCount.write(defaults, 2);
        SettingsKeys::diarMethod.write(defaults, QString::fromLatin1(GetParam()));
    }

    void TearDown() override
    {
        test::drainMainThread();
        service.reset();
        speakerSetup.reset();
        speech.reset();
        WhisperPreparationFixture::TearDown();
    }

    // The shipped manifest's two speaker packs, their files replaced by the
    // generated graphs.
    std::vector<test::GeneratedPack> generatedPacks() const
    {
        std::vector<test::GeneratedPack> packs;
        for (const auto& [part, bytes] : graphs)
            packs.push_back({QString::fromLatin1(part->repository), QString::fromLatin1(part->revision),
                             {{QString::fromLatin1(part->file), bytes}}});
        return packs;
    }

    void publishSpeakerPacks()
    {
        const QString path = home.filePath(u"speaker-manifest.json"_qs);
        ASSERT_EQ(test::writeShippedManifestWith(path, generatedPacks()), 2);
        manifestURL = path;
    }

    // Each graph is fetched once, from its pinned revision at the hub.
    void serveGraphs()
    {
        for (const test::GeneratedPack& pack : generatedPacks())
            test::serveFromHub(server, pack);
    }

    // The scripted engine answers one segment for each turn of the fixture,
    // twenty words each, so the transcript is long enough for a readable copy.
    void loadScriptedWhisper(const test::TwoVoiceFixture& fixture)
    {
        WhisperEngineConfiguration c;
        c.model = QString::fromLatin1(small);
        c.modelFolder = home.filePath(c.model);
        service->loadWhisperEngine(c, c.model);
        WhisperResult result;
        result.language = u"en"_qs;
        for (std::size_t i = 0; i < fixture.turns.size(); ++i) {
            TranscriptionSegment segment;
            segment.id = int(i);
            segment.start = float(fixture.turns[i].start);
            segment.end = float(fixture.turns[i].end);
            segment.text = u"Line %1: the quick brown fox jumps over the lazy dog and the slow red hen walks "
                           u"around the quiet farm."_qs.arg(i + 1);
            result.text += (i ? u" "_qs : QString()) + segment.text;
            result.segments.push_back(segment);
        }
        backend->engines().back()->results = {result};
    }
};

TEST_P(SpeakerPackEndToEndTest, InstallingFromTheCardGivesEachVoiceItsLabelInTheLibraryAndTheReadableCopy)
{
    WorkPool work;
    SpeakerModelsCardModel card([&] {
        ModelsPaneContext context;
        context.speakerModels = speakerSetup.get();
        context.work = &work;
        return context;
    }());
    DiarizationService& speakers = speech->diarization();
    EXPECT_FALSE(test::onWorker([&] { return speakers.isPackInstalled(); }));
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.sizeText().isEmpty()));
    EXPECT_EQ(card.prepareText(), u"Install"_qs);

    serveGraphs();
    card.prepare();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    EXPECT_TRUE(card.ready()) << card.errorText().toStdString();
    EXPECT_EQ(card.statusText(), u"Speaker detection ready."_qs);
    EXPECT_TRUE(test::onWorker([&] { return speakers.isPackInstalled(); }));
    EXPECT_TRUE(center.items().isEmpty());

    const test::TwoVoiceFixture fixture = test::TwoVoiceFixture::make();
    const QString media = home.filePath(u"Two voices.wav"_qs);
    ASSERT_TRUE(fixture.write(media));
    loadScriptedWhisper(fixture);
    ASSERT_TRUE(test::onWorker([&] { return service->transcribeMedia(media); }))
        << service->progressNote().toStdString();
    test::drainMainThread();
    EXPECT_EQ(service->progressNote(), u"Done"_qs);

    ASSERT_EQ(HistoryStore::shared().items().size(), 1u);
    const HistoryItem item = HistoryStore::shared().items().front();
    ASSERT_EQ(item.segments.size(), fixture.turns.size());
    std::map<int, std::set<QString>> labelsOfVoice;
    for (std::size_t i = 0; i < fixture.turns.size(); ++i) {
        ASSERT_TRUE(item.segments[i].speakerId) << i;
        labelsOfVoice[fixture.turns[i].speaker].insert(*item.segments[i].speakerId);
    }
    // One label per voice, in the order the voices first speak.
    EXPECT_EQ(labelsOfVoice[0], std::set<QString>{u"Speaker A"_qs});
    EXPECT_EQ(labelsOfVoice[1], std::set<QString>{u"Speaker B"_qs});

    // The item's record on disk carries the labels too.
    const QStringList records = filesUnder(appDataFolder(u"history"_qs) + u"/history"_qs, u"*.json"_qs);
    ASSERT_EQ(records.size(), 1) << records.join(u' ').toStdString();
    QFile record(records.front());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QJsonArray stored = QJsonDocument::fromJson(record.readAll()).object().value(u"segments"_qs).toArray();
    ASSERT_EQ(stored.size(), qsizetype(fixture.turns.size()));
    for (qsizetype i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i].toObject().value(u"speakerId"_qs).toString(), *item.segments[std::size_t(i)].speakerId) << i;

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QStringList copies = filesUnder(documents + u"/Quillmarsh/History"_qs, u"*.txt"_qs);
    ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
    QFile copy(copies.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(copy.readAll());
    EXPECT_TRUE(text.contains(u"[Speaker A] Line 1:"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"[Speaker B] Line 2:"_qs)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, SpeakerPackEndToEndTest,
                         ::testing::Values(SettingsKeys::diarMethodOffline, SettingsKeys::diarMethodPipeline));

} // namespace
} // namespace qm
