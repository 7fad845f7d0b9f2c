// SPDX-License-Identifier: GPL-3.0-or-later
// The file entry where the platform runs the Whisper-family engine (a fake
// here): the readiness refusal, the Whisper-family run itself, and the system
// engine handing over to it.
#include "services/transcription/WhisperPreparationFixture.h"

#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "services/transcription/FakeFileTranscriptionEngines.h"
#include "speech/system/SpeechAudioFileError.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/services/TranscriptionDependencies.h"

#include <QFile>

namespace qm {
namespace {

using test::drainMainThread;

class WhisperFileRunTest : public test::WhisperPreparationFixture {
protected:
    std::shared_ptr<test::FakeFileTranscriptionEngines> engines = std::make_shared<test::FakeFileTranscriptionEngines>();
    QString media;

    void SetUp() override
    {
        WhisperPreparationFixture::SetUp();
        TranscriptionService::Dependencies d = test::transcriptionDependencies();
        d.settings = &AppSettings::shared();
        d.backend = backend;
        d.neighbours = neighbours;
        d.catalog = catalog.get();
        d.installer = &installer;
        d.registry = &registry;
        d.downloadCenter = &center;
        d.clock = &clock;
        d.documentsFolder = home.filePath(u"Documents"_qs);
        d.fileEngines = engines;
        service = std::make_unique<TranscriptionService>(d);
        media = home.filePath(u"talk.wav"_qs);
        QFile file(media);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
        SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"whisper"_qs);
        SettingsKeys::languageRaw.write(UserDefaults::standard(), u"en"_qs);
    }

    std::shared_ptr<test::FakeWhisperEngine> loadedEngine()
    {
        WhisperEngineConfiguration c;
        c.model = QString::fromLatin1(small);
        c.modelFolder = home.filePath(c.model);
        service->loadWhisperEngine(c, c.model);
        auto engine = backend->engines().back();
        TranscriptionSegment segment;
        segment.end = 3;
        segment.text = u" spoken words <|endoftext|>"_qs;
        engine->results = {{u"spoken words"_qs, {segment}, u"en"_qs}};
        return engine;
    }

    bool transcribe()
    {
        const bool saved = test::onWorker([this] { return service->transcribeMedia(media); });
        drainMainThread();
        return saved;
    }
};

// An installed model that is not loaded (evicted here) refuses the file;
// without any model installed the system engine would take its place.
TEST_F(WhisperFileRunTest, WithNoModelLoadedTheFileIsRefusedBeforeAnyMediaCheck)
{
    publish(QString::fromLatin1(small));
    serveFiles();
    load(QString::fromLatin1(small));
    ASSERT_TRUE(service->modelIsInstalled(QString::fromLatin1(small)));
    ASSERT_TRUE(service->unloadWhisperEngine());
    EXPECT_FALSE(transcribe());
    const TranscriptionState state = service->state();
    EXPECT_TRUE(state.progressNote.startsWith(u"Speech engine is not loaded"_qs)) << state.progressNote.toStdString();
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_TRUE(engines->convertedCopy.isEmpty()); // nothing was prepared
    EXPECT_TRUE(engines->calls.empty());
}

TEST_F(WhisperFileRunTest, TheWhisperFamilyRunSavesItsCleanedTextWithoutOtherEngines)
{
    const auto engine = loadedEngine();
    EXPECT_TRUE(transcribe());
    EXPECT_EQ(engine->transcriptions, 1);
    EXPECT_GE(engine->windowCalls, 1);
    EXPECT_TRUE(engines->calls.empty());
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.progressNote, u"Done"_qs);
    EXPECT_EQ(state.activeJobs, 0);
    ASSERT_FALSE(HistoryStore::shared().items().empty());
    EXPECT_EQ(HistoryStore::shared().items().front().text, u"spoken words"_qs);
    EXPECT_FALSE(QFile::exists(engines->convertedCopy));
}

TEST_F(WhisperFileRunTest, AFailingSystemEngineHandsOverToTheWhisperFamilyEngineOnce)
{
    const auto engine = loadedEngine();
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"appleSpeech"_qs);
    SettingsKeys::languageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_TRUE(transcribe());
    EXPECT_EQ(engines->calls, std::vector<QString>{u"system"_qs});
    EXPECT_EQ(engine->transcriptions, 1);
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.progressNote, u"Done"_qs);
    EXPECT_FALSE(state.lastJobFailed);
    EXPECT_EQ(state.activeJobs, 0);
    EXPECT_FALSE(state.isBusy);
}

// A system engine that found the file changed while it read it ends the run:
// the Whisper engine does not read what is left of it as the whole.
TEST_F(WhisperFileRunTest, ASystemEngineThatFoundTheFileChangedHandsNothingOver)
{
    const auto engine = loadedEngine();
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"appleSpeech"_qs);
    engines->systemFailure = std::make_exception_ptr(SpeechAudioFileError::changedWhileRead());
    EXPECT_FALSE(transcribe());
    EXPECT_EQ(engines->calls, std::vector<QString>{u"system"_qs});
    EXPECT_EQ(engine->transcriptions, 0);
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.progressNote, u"Can't read this media: the file changed while it was read"_qs);
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_TRUE(HistoryStore::shared().items().empty());
    EXPECT_EQ(state.activeJobs, 0);
}

} // namespace
} // namespace qm
