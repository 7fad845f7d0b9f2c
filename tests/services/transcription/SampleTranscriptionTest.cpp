// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionService.h"

#include "FakeSampleSpeechEngines.h"
#include "core/AppFolders.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/LiveSpeechSession.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/PocketsphinxCarriedFrontEnd.h"
#include "support/EventLoop.h"
#include "support/services/TranscriptionDependencies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>

namespace qm {
namespace {

// Checks how TranscriptionService::transcribe turns a buffer of samples into text: the silence
// gate, the choice of engine, the fallback to another engine, and what is left in the state and
// the library. The fixture's tests script fake engines, run a call, and compare the returned text,
// the fakes' log of calls and the progress note. Hooks such as duringSystem run while an engine
// works, so a test can read a note before the end of the call replaces it. Settings and the
// history store are shared by the process, so SetUp writes fixed settings and library counts are
// compared with an earlier count.
constexpr std::size_t window = 480; // 30 ms at 16 kHz

// `total` windows of a low hum, the first `loud` of them speech-loud.
std::vector<float> buffer(std::size_t total, std::size_t loud)
{
    // The hum fills the whole buffer first and the loop then overwrites its front, so `loud` must
    // not exceed `total`. For example, buffer(1000, 40) holds 480000 samples, of which the first
    // 19200 swing between 0.5 and -0.5.
    std::vector<float> samples(total * window, 0.01f);
    for (std::size_t i = 0; i < loud * window; ++i)
        samples[i] = (i % 2 == 0) ? 0.5f : -0.5f;
    return samples;
}

// The permission bits of a file.
unsigned modeOf(const QString& path)
{
    struct stat status {};
    // A file that cannot be examined gives 0, so a missing file fails a comparison with 0600
    // instead of passing unnoticed. The mask drops the file type bits that st_mode also carries.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

// Six seconds of audio with 60 loud windows out of 200. That is 30 percent, far above the 4
// percent the silence gate asks for, so tests about engines are not decided by the gate.
std::vector<float> speech()
{
    return buffer(200, 60);
}

// Numbered words, so words(3) is "word0 word1 word2". The count is what the saving rule looks at,
// and the predictable text can be compared exactly.
QString words(int count)
{
    QStringList pieces;
    for (int i = 0; i < count; ++i)
        pieces.append(u"word%1"_qs.arg(i));
    return pieces.join(u' ');
}

// Holds one service over scripted engines. GoogleTest builds a new fixture for each test, so the
// state, the call log and the scripted answers start afresh, while the settings and the library do
// not.
class SampleTranscriptionTest : public ::testing::Test {
protected:
    // The fixture keeps its own reference to both fakes while the service uses them too. A test
    // can therefore script answers and read logs after the service has been built.
    std::shared_ptr<test::FakeSampleSpeechEngines> engines = std::make_shared<test::FakeSampleSpeechEngines>();
    std::shared_ptr<test::FakeAdaptiveSetupInventory> setup = std::make_shared<test::FakeAdaptiveSetupInventory>();
    std::unique_ptr<TranscriptionService> service;

    // These settings live in the process-wide defaults, so a value changed by one test, such as
    // fastSpeechEngine, would carry over to the next. A test that needs another value writes it
    // after this has run.
    void SetUp() override
    {
        UserDefaults& defaults = UserDefaults::standard();
        SettingsKeys::languageRaw.write(defaults, u"auto"_qs);
        SettingsKeys::transcriptionEngineRaw.write(defaults, u"whisper"_qs);
        SettingsKeys::autoRouteRussianToGigaAM.write(defaults, true);
        SettingsKeys::fastSpeechEngine.write(defaults, false);
        SettingsKeys::qwenSpeechPackEnabled.write(defaults, false);
        SettingsKeys::qwenASRModeRaw.write(defaults, u"live"_qs);
        SettingsKeys::showModelNames.write(defaults, false);
        SettingsKeys::developerMode.write(defaults, false);
        SettingsKeys::keepDictationsInHistory.write(defaults, false);
        // The shared helper supplies a full set of dependencies. Just the sample engines and the
        // setup inventory are replaced here, because those are the two the tests script.
        TranscriptionService::Dependencies dependencies = test::transcriptionDependencies();
        dependencies.sampleEngines = engines;
        dependencies.adaptiveSetup = setup;
        service = std::make_unique<TranscriptionService>(std::move(dependencies));
    }
    // Work still queued for the main thread runs here, while the service and the fakes exist.
    // GoogleTest destroys the fixture's members after TearDown.
    void TearDown() override { test::drainMainThread(); }

    // Fixes the fifth argument of the service call to false, which makes this a counted call and
    // not a quiet one. Tests of quiet calls go to service->transcribe directly and pass true
    // there.
    QString transcribe(std::vector<float> samples, const QString& source = u"Capture"_qs, bool save = true,
                       std::optional<LanguageChoice> language = std::nullopt, bool interactive = false,
                       std::stop_token stop = {})
    {
        return service->transcribe(std::move(samples), source, save, language, false, interactive, stop);
    }
    // The note as it stands at this moment. Called from an engine hook it gives the note shown
    // during the run, and called after transcribe() it gives the final one.
    QString note() const { return service->state().progressNote; }
    // The store outlives each test, so this number means something only next to one taken earlier
    // in the same test.
    std::size_t libraryCount() const { return HistoryStore::shared().items().size(); }
};

TEST_F(SampleTranscriptionTest, FourPercentOfActiveWindowsPassTheSilenceGateAndFewerDoNot)
{
    // The gate's limit is tested from both sides: 40 loud windows of 1000 are exactly 4 percent
    // and reach an engine, while 39 are 3.9 percent and do not.
    engines->systemAnswer.text = u"hello there"_qs;
    EXPECT_EQ(transcribe(buffer(1000, 40), u"Capture"_qs, false), u"hello there"_qs);
    EXPECT_EQ(engines->calls, QStringList{u"system auto"_qs});
    EXPECT_EQ(note(), u"Listening…"_qs);

    // The log must be emptied first, or the call made by the passing buffer would hide whether the
    // silent one reached an engine.
    engines->calls.clear();
    EXPECT_EQ(transcribe(buffer(1000, 39)), QString());
    EXPECT_TRUE(engines->calls.isEmpty());
    EXPECT_EQ(note(), u"Silence — nothing to transcribe"_qs);
    EXPECT_EQ(service->state().activeJobs, 0);

    // A quiet call says nothing about silence.
    service->setProgressNote(u"before"_qs);
    // With 479 samples the buffer is one short of a full window, so it ends without text although
    // each sample is loud. The note set just before must survive, because the fifth argument makes
    // the call quiet.
    EXPECT_EQ(service->transcribe(std::vector<float>(479, 0.5f), u"Trigger"_qs, false, std::nullopt, true, true, {}),
              QString());
    EXPECT_EQ(note(), u"before"_qs);
}

TEST_F(SampleTranscriptionTest, LiveRussianOrAutoAudioTakesAVerifiedStreamingEngineOnlyWhenInteractive)
{
    // A verified scan makes the streaming engine available. The two engines give different texts,
    // and the call log shows which one ran and with which language.
    setup->nemotronVerified = true;
    engines->streamingAnswer = SampleSpeechEngines::StreamingText{u" привет мир "_qs, std::nullopt};
    engines->systemAnswer.text = u"fallback"_qs;
    struct Case {
        std::optional<LanguageChoice> language;
        bool interactive;
        QString call;
    };
    // Between them the rows vary both conditions: Russian and automatic audio stream when
    // interactive, Russian audio that is not interactive goes to the system engine, and so does
    // English even when interactive.
    const std::vector<Case> cases = {
        {LanguageChoice::ru, true, u"streaming ru-RU"_qs},
        {LanguageChoice::auto_, true, u"streaming auto"_qs},
        {LanguageChoice::ru, false, u"system ru"_qs},
        {LanguageChoice::en, true, u"system en"_qs},
    };
    for (const Case& c : cases) {
        // Both logs are compared as whole lists, so entries from the previous row have to go
        // first.
        engines->calls.clear();
        engines->systemWorkloads.clear();
        transcribe(speech(), u"Listen Mode"_qs, false, c.language, c.interactive);
        EXPECT_EQ(engines->calls, QStringList{c.call}) << c.call.toStdString();
        // The system engine waits for the compute permit as live audio when
        // the audio is live, so it goes ahead of file work.
        if (c.call.startsWith(u"system"_qs))
            EXPECT_EQ(engines->systemWorkloads,
                      std::vector{c.interactive ? SampleSpeechEngines::Workload::interactiveSpeech
                                                : SampleSpeechEngines::Workload::fileSpeech})
                << c.call.toStdString();
    }
    // A streaming answer is trimmed and published with its one segment.
    transcribe(speech(), u"Listen Mode"_qs, false, LanguageChoice::ru, true);
    EXPECT_EQ(service->state().latestTranscript, u"привет мир"_qs);
    // The scripted answer carried no language, yet the state reports the Russian that the call
    // asked for.
    EXPECT_EQ(service->state().detectedLanguage, std::optional(u"ru"_qs));
}

TEST_F(SampleTranscriptionTest, WithoutAnyScanTheFirstLiveCallAsksForOneAndLaterCallsDoNot)
{
    engines->systemAnswer.text = u"text"_qs;
    // Nothing is verified yet, so both calls fall to the system engine. Two calls with one rescan
    // show that the request is made once and not repeated for each chunk.
    transcribe(speech(), u"Listen Mode"_qs, false, LanguageChoice::ru, true);
    transcribe(speech(), u"Listen Mode"_qs, false, LanguageChoice::ru, true);
    EXPECT_EQ(setup->rescans, 1);
    EXPECT_EQ(engines->calls, (QStringList{u"system ru"_qs, u"system ru"_qs}));
    // Loaded streaming models count as available without a verified scan.
    engines->streamingLoaded = true;
    engines->streamingAnswer = SampleSpeechEngines::StreamingText{u"да"_qs, u"ru"_qs};
    transcribe(speech(), u"Listen Mode"_qs, false, LanguageChoice::ru, true);
    EXPECT_EQ(engines->calls.last(), u"streaming ru-RU"_qs);
}

TEST_F(SampleTranscriptionTest, TheLibraryIsNamedInTheNoteOnlyWhenTheItemWasSaved)
{
    // Keeping dictations has to be on for the rows that expect a saved item. SetUp switches it
    // off.
    SettingsKeys::keepDictationsInHistory.write(UserDefaults::standard(), true);
    SettingsKeys::fastSpeechEngine.write(UserDefaults::standard(), true);
    struct Case {
        QString source;
        int words;
        bool saved;
    };
    // The dictation rows sit on either side of the limit: nine words are returned but not stored,
    // ten are stored. Caption chunks are checked with nine and twelve words.
    const std::vector<Case> cases = {
        {u"Right Command dictation"_qs, 9, false},
        {u"Right Command dictation"_qs, 10, true},
        {u"Live Caption chunk"_qs, 9, false},
        {u"Live Caption chunk"_qs, 12, true},
    };
    for (const Case& c : cases) {
        engines->fastAnswer = words(c.words);
        const std::size_t before = libraryCount();
        EXPECT_EQ(transcribe(speech(), c.source), words(c.words));
        // The main thread's queue is emptied before the library is counted, so that a save passed
        // to that thread is included.
        test::drainMainThread();
        EXPECT_EQ(libraryCount(), before + (c.saved ? 1 : 0)) << c.source.toStdString() << c.words;
        EXPECT_EQ(note(), c.saved ? u"Done · saved to the Library"_qs : u"Done"_qs) << c.words;
    }
    EXPECT_EQ(service->state().activeJobs, 0);
    EXPECT_EQ(service->state().lastSourceName, u"Live Caption chunk"_qs);
}

TEST_F(SampleTranscriptionTest, AnEmptyFastResultGoesOnToTheSystemEngineWhileOtherEmptyResultsEndWithNoSpeech)
{
    SettingsKeys::fastSpeechEngine.write(UserDefaults::standard(), true);
    // The fast engine answers here, but with an empty text. That is not taken as silence: the call
    // log must show the system engine tried next.
    engines->fastAnswer = u""_qs;
    engines->systemAnswer.text = u"from the system engine"_qs;
    EXPECT_EQ(transcribe(speech(), u"Capture"_qs, false), u"from the system engine"_qs);
    EXPECT_EQ(engines->calls, (QStringList{u"fast"_qs, u"system auto"_qs}));

    // Publishes a result beforehand so the checks below can tell "left alone" from "cleared". A
    // call that finds no speech must keep this transcript.
    service->publishResult(PublishedResult{u"earlier"_qs, {}, std::nullopt, {}});
    // Runs one live Russian call and checks each trace of a "no speech" ending: empty text, the
    // note, the flag, the older transcript kept and no new library item. `what` names the engine
    // in a failure message.
    const auto endsWithNoSpeech = [&](const char* what) {
        const std::size_t before = libraryCount();
        EXPECT_EQ(transcribe(speech(), u"Listen Mode"_qs, true, LanguageChoice::ru, true), QString()) << what;
        test::drainMainThread();
        EXPECT_EQ(note(), u"No speech detected — nothing to save."_qs) << what;
        EXPECT_TRUE(service->state().lastJobFoundNoSpeech) << what;
        EXPECT_EQ(service->state().latestTranscript, u"earlier"_qs) << what;
        EXPECT_EQ(libraryCount(), before) << what;
    };
    // Text made of blanks and a line break counts as empty, so the answer is judged after
    // trimming.
    engines->systemAnswer.text = u"  \n"_qs;
    engines->fastAnswer = std::nullopt;
    endsWithNoSpeech("system engine");

    // From here the same live Russian call goes to the streaming engine, which also returns
    // nothing but white space.
    setup->nemotronVerified = true;
    engines->streamingAnswer = SampleSpeechEngines::StreamingText{u" \n "_qs, std::nullopt};
    engines->calls.clear();
    endsWithNoSpeech("streaming engine");
    // No fallback after a streaming engine that heard nothing.
    EXPECT_EQ(engines->calls, QStringList{u"streaming ru-RU"_qs});
}

TEST_F(SampleTranscriptionTest, TheServerWAVIsPrivateInThePerUserFolderAndGoneAfterSuccessFailureAndCancel)
{
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"qwen3asr"_qs);
    SettingsKeys::qwenSpeechPackEnabled.write(UserDefaults::standard(), true);
    // The model handle lets the selected engine run. With the pack on but no handle set, the next
    // test gets the note that live recognition is not set up yet.
    engines->serverModel = MLXAudioModelHandle{QUrl(u"http://127.0.0.1:8765"_qs), u"live-model"_qs};
    engines->systemAnswer.text = u"fallback text"_qs;
    enum class Ending { success, failure, cancel };
    // Each round ends the server request in a different way, and the temporary WAV must be gone
    // after all three.
    for (const Ending ending : {Ending::success, Ending::failure, Ending::cancel}) {
        std::stop_source stop;
        QString seen;
        // The file exists only while the request runs, so its place, mode and size are checked
        // inside the hook. The path is kept for the check after the call.
        engines->duringServer = [&](const QString& path) {
            seen = path;
            const QFileInfo info(path);
            EXPECT_TRUE(info.exists());
            EXPECT_EQ(info.absolutePath(), QDir(appTemporaryFolder()).absolutePath());
            EXPECT_EQ(modeOf(path), 0600);
            // A WAV header of 44 bytes is followed by two bytes per sample. For the 96000 samples
            // of speech() that makes 192044 bytes.
            EXPECT_EQ(info.size(), qint64(44 + 2 * speech().size()));
            if (ending == Ending::failure)
                throw std::runtime_error("server said no");
            if (ending == Ending::cancel) {
                // The stop is requested before the throw, so the token and the exception agree
                // that this is a cancellation. A plain error, as in the failure round, leads to
                // the fallback engine instead.
                stop.request_stop();
                throw CancellationError();
            }
        };
        engines->serverAnswer = u"served text"_qs;
        engines->calls.clear();
        if (ending == Ending::cancel) {
            // A cancellation reaches the caller as an exception, whereas a server failure is
            // absorbed and answered with the system engine's text.
            EXPECT_THROW(transcribe(speech(), u"Capture"_qs, false, LanguageChoice::en, false, stop.get_token()),
                         CancellationError);
            EXPECT_EQ(note(), u"Cancelled"_qs);
        } else {
            const QString text = transcribe(speech(), u"Capture"_qs, false, LanguageChoice::en);
            EXPECT_EQ(text, ending == Ending::success ? u"served text"_qs : u"fallback text"_qs);
        }
        // Without this check an engine that was never called would pass, because an empty path
        // does not exist either.
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(seen)) << int(ending);
        // Compares just the first entry, since the failure round adds a system engine call after
        // it.
        EXPECT_EQ(engines->calls.first(), u"server English"_qs);
        EXPECT_EQ(service->state().activeJobs, 0);
    }
    // The system engine's own WAV follows the same rule.
    QString systemWAV;
    engines->serverAnswer = u""_qs;
    // The old hook refers to `stop` and `seen` of a loop round that has ended, so it must be
    // removed before the next call. The empty server answer then sends the audio on to the system
    // engine.
    engines->duringServer = {};
    engines->duringSystem = [&](const QString& path) {
        systemWAV = path;
        EXPECT_EQ(modeOf(path), 0600);
    };
    EXPECT_EQ(transcribe(speech(), u"Capture"_qs, false, LanguageChoice::en), u"fallback text"_qs);
    EXPECT_FALSE(systemWAV.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(systemWAV));
}

TEST_F(SampleTranscriptionTest, TheSelectedEngineThatCannotRunSaysWhyAndTheChainGoesOn)
{
    engines->systemAnswer.text = u"text"_qs;
    struct Case {
        QString engine;
        bool packOn;
        bool gigaInstalled;
        QString note;
    };
    // Each row blocks the selected engine for a different reason: pack switched off, pack on but
    // nothing set up, and engine not installed.
    const std::vector<Case> cases = {
        {u"qwen3asr"_qs, false, true, u"The optional local speech pack is switched off in settings"_qs},
        {u"qwen3asr"_qs, true, true, u"Live multilingual speech recognition is not set up yet"_qs},
        {u"gigaamV3"_qs, false, false,
         u"The selected speech recognition pack is not installed. Install it in Settings."_qs},
    };
    for (const Case& c : cases) {
        SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), c.engine);
        SettingsKeys::qwenSpeechPackEnabled.write(UserDefaults::standard(), c.packOn);
        engines->giga.installed = c.gigaInstalled;
        QStringList notes;
        // The reason is shown while the fallback engine works, so it is recorded from that
        // engine's hook. Comparing the list with one entry also proves that the system engine ran
        // once.
        engines->duringSystem = [&](const QString&) { notes.append(note()); };
        EXPECT_EQ(transcribe(speech(), u"Capture"_qs, false), u"text"_qs);
        EXPECT_EQ(notes, QStringList{c.note + u" Using the fallback engine…"_qs}) << c.engine.toStdString();
    }
}

// The English system recogniser takes "Auto" audio for English: the saved
// item says English, the language that ran, instead of carrying no language
// as though one had been detected.
TEST_F(SampleTranscriptionTest, TheSystemEngineMarksTheItemWithTheLanguageItRanInAlsoUnderAuto)
{
    // The engine reports the locale "en_US", while the item, the state and the note are all
    // expected to carry the plain language "en".
    engines->systemAnswer = {words(12), {}, u"en_US"_qs};
    for (const std::optional<LanguageChoice> language : {std::optional<LanguageChoice>(), std::optional(LanguageChoice::en)}) {
        SCOPED_TRACE(language ? "English" : "auto");
        engines->calls.clear();
        const std::size_t before = libraryCount();
        EXPECT_EQ(transcribe(speech(), u"Capture"_qs, true, language), words(12));
        test::drainMainThread();
        EXPECT_EQ(engines->calls, QStringList{language ? u"system en"_qs : u"system auto"_qs});
        // Stops the test if nothing was added, because front() would then be an older item or, in
        // an empty library, no item at all.
        ASSERT_EQ(libraryCount(), before + 1);
        const HistoryItem& item = HistoryStore::shared().items().front();
        EXPECT_EQ(item.text, words(12));
        EXPECT_EQ(item.language, std::optional(u"en"_qs));
        EXPECT_EQ(service->state().detectedLanguage, std::optional(u"en"_qs));
        EXPECT_EQ(note(), u"Done · en · saved to the Library"_qs);
    }
}

TEST_F(SampleTranscriptionTest, ALanguageTheSystemEngineLacksEndsTheCallAsAFailure)
{
    // The missing model is treated as a failed job, not passed on as an exception: the caller gets
    // an empty text and the note shows the error's own message.
    engines->duringSystem = [](const QString&) { throw AppleSpeechEngine::EngineError::noModel(u"de"_qs); };
    EXPECT_EQ(transcribe(speech(), u"Capture"_qs, true, LanguageChoice::de), QString());
    EXPECT_TRUE(service->state().lastJobFailed);
    EXPECT_EQ(note(), AppleSpeechEngine::EngineError::noModel(u"de"_qs).message());
    EXPECT_EQ(service->state().activeJobs, 0);
}

TEST_F(SampleTranscriptionTest, AStopBeforeOrDuringTheEngineEndsCancelledWithNothingPublished)
{
    std::stop_source stopped;
    stopped.request_stop();
    // A token stopped beforehand ends the call before an engine is asked, which the empty call log
    // confirms.
    EXPECT_THROW(transcribe(speech(), u"Capture"_qs, true, std::nullopt, false, stopped.get_token()),
                 CancellationError);
    EXPECT_TRUE(engines->calls.isEmpty());

    // The engine returns normally after the stop: its text is not used.
    std::stop_source stop;
    // Twelve words are enough for an item to be saved in the other tests, so an unchanged library
    // here is due to the stop and not to a short text.
    engines->systemAnswer.text = words(12);
    engines->duringSystem = [&](const QString&) { stop.request_stop(); };
    const std::size_t before = libraryCount();
    EXPECT_THROW(transcribe(speech(), u"Capture"_qs, true, std::nullopt, false, stop.get_token()), CancellationError);
    test::drainMainThread();
    EXPECT_EQ(note(), u"Cancelled"_qs);
    EXPECT_TRUE(service->state().latestTranscript.isEmpty());
    EXPECT_EQ(libraryCount(), before);
    EXPECT_EQ(service->state().activeJobs, 0);
}

TEST_F(SampleTranscriptionTest, AQuietCallKeepsNoJobButStillTellsHowItEnded)
{
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    SettingsKeys::fastSpeechEngine.write(UserDefaults::standard(), true);
    engines->systemAnswer.text = u"quiet words"_qs;
    // A counted call comes first and leaves its source name in the state. The quiet call after it
    // must not replace that name.
    transcribe(speech(), u"earlier"_qs, false);
    // Starts at -1 so that a hook that never ran cannot be mistaken for a count of zero jobs.
    qint64 jobsDuringCall = -1;
    engines->duringSystem = [&](const QString&) { jobsDuringCall = service->state().activeJobs; };
    EXPECT_EQ(service->transcribe(speech(), u"Voice trigger"_qs, false, std::nullopt, true, true, {}),
              u"quiet words"_qs);
    EXPECT_EQ(jobsDuringCall, 0);
    EXPECT_EQ(service->state().lastSourceName, u"earlier"_qs);
    EXPECT_EQ(note(), u"Listening…"_qs);

    // A counted call shows its engine's name when names are on.
    engines->fastAnswer = words(11);
    EXPECT_EQ(transcribe(speech(), u"Capture"_qs), words(11));
    EXPECT_EQ(note(), u"Done · Parakeet · saved to the Library"_qs);
    EXPECT_EQ(service->state().lastSourceName, u"Capture"_qs);
    EXPECT_EQ(service->state().activeJobs, 0);
}

TEST_F(SampleTranscriptionTest, TheRussianEngineAnswersOrHandsOverToTheChainWithAFallbackNote)
{
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"gigaamV3"_qs);
    // One answer for each of the two calls below: a padded word, which must come back trimmed, and
    // a blank, which must count as no answer.
    engines->giga.answers = {u" привет "_qs, u" "_qs};
    engines->systemAnswer.text = u"from the system engine"_qs;
    EXPECT_EQ(transcribe(speech(), u"Capture"_qs, false, LanguageChoice::ru), u"привет"_qs);
    EXPECT_EQ(service->state().detectedLanguage, std::optional(u"ru"_qs));
    // The Russian engine keeps its own record in giga.pieceSizes, so an empty log here means that
    // no other engine was asked.
    EXPECT_TRUE(engines->calls.isEmpty());

    QStringList notes;
    engines->duringSystem = [&](const QString&) { notes.append(note()); };
    EXPECT_EQ(transcribe(speech(), u"Capture"_qs, false, LanguageChoice::ru), u"from the system engine"_qs);
    EXPECT_EQ(notes, QStringList{service->fallbackNote(u"GigaAM"_qs, std::nullopt)});
    // Two pieces for two calls: the Russian engine was tried again the second time before the
    // chain took over.
    EXPECT_EQ(engines->giga.pieceSizes.size(), 2u);
}

TEST_F(SampleTranscriptionTest, AStreamingEngineFailureReachesTheCallerAfterTheJobEnds)
{
    // Selecting this engine by name makes the call stream even though it is not interactive.
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"nemotron35"_qs);
    engines->streamingFailure = u"models failed"_qs;
    // Written as try and catch so that the message can be compared too. The error must arrive
    // unchanged, and the log below shows that no fallback engine was tried.
    try {
        transcribe(speech());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "models failed");
    }
    EXPECT_EQ(service->state().activeJobs, 0);
    EXPECT_EQ(engines->calls, QStringList{u"streaming auto"_qs});
}

// The real system engine over Debian's pocketsphinx-testdata.
TEST(SampleTranscriptionOnLinuxTest, AnEnglishBufferReachesTheSystemEngineAndIsSaved)
{
    // This test does not use the fixture, so it writes the settings it depends on itself. No
    // language is passed to the call, which leaves the choice to this setting.
    SettingsKeys::languageRaw.write(UserDefaults::standard(), u"en"_qs);
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"whisper"_qs);
    SettingsKeys::fastSpeechEngine.write(UserDefaults::standard(), false);
    const QString librivox = u"/usr/share/pocketsphinx/test/data/librivox/"_qs;
    const std::vector<float> samples = loadAudioSamples(librivox + u"sense_and_sensibility_01_austen_64kb-0870.wav"_qs);
    // The application's service, over the process's real engines.
    TranscriptionService& service = TranscriptionService::shared();
    const std::size_t before = HistoryStore::shared().items().size();
    const QString text = service.transcribe(samples, u"System audio capture"_qs, true, std::nullopt, false, false, {});
    test::drainMainThread();
    std::cout << "system engine: " << text.toStdString() << '\n';
    // Either word is enough, since a real recogniser need not get the whole sentence right.
    EXPECT_TRUE(text.contains(u"dashwood"_qs, Qt::CaseInsensitive) || text.contains(u"power"_qs, Qt::CaseInsensitive));
    EXPECT_EQ(service.state().progressNote, u"Done · en · saved to the Library"_qs);
    EXPECT_EQ(HistoryStore::shared().items().size(), before + 1);
    EXPECT_EQ(service.state().activeJobs, 0);
}

// A Listen session's chunk reaches the real system engine through the service
// as that session's chunk: the front end its decoder ended with is left in
// the session for the next chunk, and a recording of its own leaves none.
TEST(SampleTranscriptionOnLinuxTest, AChunkOfALiveSessionLeavesItsFrontEndInTheSession)
{
    SettingsKeys::languageRaw.write(UserDefaults::standard(), u"en"_qs);
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"whisper"_qs);
    SettingsKeys::fastSpeechEngine.write(UserDefaults::standard(), false);
    const std::vector<float> samples = loadAudioSamples(
        u"/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav"_qs);
    TranscriptionService& service = TranscriptionService::shared();
    // The session is new and is held here as well as passed to the service, so the state left in
    // it can be examined after the call.
    const auto session = std::make_shared<LiveSpeechSession>();
    const QString text =
        service.transcribeInSession(samples, u"Listen Mode"_qs, false, std::nullopt, true, true, {}, session);
    test::drainMainThread();
    EXPECT_FALSE(text.isEmpty());
    // The cast gives null for an empty state as well as for one of another type, so this checks
    // both that something was stored and that it is the front end.
    EXPECT_TRUE(std::dynamic_pointer_cast<const PocketsphinxCarriedFrontEnd>(session->engineState()));
}

} // namespace
} // namespace qm
