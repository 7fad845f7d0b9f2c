// SPDX-License-Identifier: GPL-3.0-or-later
// The file entry's engine choice and cancellation, over deterministic engines.
#include "services/transcription/TranscriptionService.h"

#include "core/settings/SettingsKeys.h"
#include "services/media/MediaPreparationError.h"
#include "library/HistoryItem.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "services/transcription/FakeFileTranscriptionEngines.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "speech/diarization/AudioSampleLoaderError.h"
#include "speech/system/SpeechAudioFileError.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "support/services/TranscriptionDependencies.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <thread>

namespace qm {
namespace {

using namespace std::chrono_literals;

// 2^30 = 1,073,741,824 bytes. The ull suffix keeps the arithmetic in 64 bits: 32 * gibibyte is
// 34,359,738,368, which would not fit in 32.
constexpr quint64 gibibyte = 1ull << 30;

// The settings one case sets; everything else keeps its default.
struct ChoiceSettings {
    // The tables below fill this struct by position, so the order of the fields is part of their
    // meaning: {u"qwen3asr"_qs, u"en"_qs, {}, true} is engine, language, no multilingual mode,
    // speech pack on. Fields left out keep the defaults given here, and a new field belongs at the
    // end.
    QString engine = u"whisper"_qs;
    QString language = u"en"_qs;
    QString multilingualMode;
    bool qwenEnabled = false;
};

// Writes all four settings even when a case changes just one. UserDefaults::standard() is shared
// by the whole process, so a value left out here would leak from one row into the next. Settings
// outside this struct (model names, interface language, speaker detection) are not touched, and
// the tests that change them put them back themselves.
void apply(const ChoiceSettings& setup)
{
    UserDefaults& defaults = UserDefaults::standard();
    SettingsKeys::transcriptionEngineRaw.write(defaults, setup.engine);
    SettingsKeys::languageRaw.write(defaults, setup.language);
    SettingsKeys::gigaAMMultilingualModeRaw.write(defaults, setup.multilingualMode);
    SettingsKeys::qwenSpeechPackEnabled.write(defaults, setup.qwenEnabled);
}

// One row of the engine choice: the settings, the packs installed, the speech
// server's model and the memory, and what a file's transcription then does.
struct ChoiceCase {
    const char* name;
    ChoiceSettings setup;
    // Keyed by the same strings that the fake records in `calls`, such as u"gigaam:ru"_qs.
    std::map<QString, bool> installed;
    std::optional<MLXAudioModelHandle> serverModel;
    quint64 memory;
    QString engine;                 // the one engine called
    std::optional<QString> note;    // a note shown before it
    // When false, `expectChoice` checks the failure instead and stops before it looks at
    // `language` and `model`.
    bool saved;
    std::optional<QString> language; // of the saved item
    QString model;                   // of the saved item: the engine that really ran
};

// Runs the real TranscriptionService over scripted engines. A test writes settings, scripts
// `engines`, runs the file entry on another thread and then reads the service's state, the
// collected notes and the history. The service and the engines are new for each test, but the
// settings and HistoryStore::shared() are not, so tests compare the history with what it held
// before the run.
class FileEngineChoiceTest : public ::testing::Test {
protected:
    std::shared_ptr<test::FakeFileTranscriptionEngines> engines = std::make_shared<test::FakeFileTranscriptionEngines>();
    // The lambda runs while the members are being initialised and copies `engines`, so `engines`
    // has to stay declared above `service`. Both then share one fake, which lets a test change its
    // script between runs of the same service.
    TranscriptionService service{[this] {
        TranscriptionService::Dependencies dependencies = test::transcriptionDependencies();
        dependencies.fileEngines = engines;
        return dependencies;
    }()};
    QTemporaryDir folder;
    QString media;
    QStringList notes;

    void SetUp() override
    {
        // The saved source name is expected to be this name without its extension, "Interview 3".
        media = folder.filePath(u"Interview 3.m4a"_qs);
        QFile file(media);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
        // The signal also fires for changes that leave the note as it was, so a note equal to the
        // last one is skipped. A note that returns after a different one is listed again, which
        // keeps the sequence true to what was shown.
        QObject::connect(&service, &TranscriptionService::stateChanged, [this] {
            if (notes.isEmpty() || notes.last() != service.progressNote())
                notes << service.progressNote();
        });
    }
    // Lets work still queued for the main thread run while the fixture's members exist. TearDown
    // comes before their destruction, and the slot above uses `this`.
    void TearDown() override { test::drainMainThread(); }

    // Makes the blocking call on a worker, then drains the main thread so that updates queued
    // there have arrived before a test looks at the state or at `notes`.
    bool transcribe()
    {
        const bool saved = test::onWorker([this] { return service.transcribeMedia(media); });
        test::drainMainThread();
        return saved;
    }

    // Matches a whole note, not a part of one.
    bool noted(const QString& note) const { return notes.contains(note); }

    // Runs the file entry, stops it with the user's Cancel once the blocking
    // engine has been entered, and returns its answer.
    bool transcribeCancelledInEngine(const std::function<void()>& cancel)
    {
        // Has to be cleared before the run starts. A true left from an earlier run would end the
        // wait below at once, and the cancel could come before the engine was entered.
        engines->entered = false;
        auto run = std::async(std::launch::async, [this] { return service.transcribeMedia(media); });
        // An EXPECT, because gtest's ASSERT macros need a function that returns void. It also
        // means that the cancel is still sent if the engine was not entered in time.
        EXPECT_TRUE(QM_PUMP_UNTIL(engines->entered.load()));
        cancel();
        // The main thread keeps being served while the run winds down; a plain wait on the future
        // would leave it blocked.
        const bool saved = test::serveMainThreadUntilReady(run);
        test::drainMainThread();
        return saved;
    }

    // Runs the file with the case's settings, installed packs, server model
    // and memory: only the case's engine is called, with its note, and what
    // is saved (or not) is as the case says.
    void expectChoice(const ChoiceCase& c)
    {
        SCOPED_TRACE(c.name);
        apply(c.setup);
        // All rows share one service and one fake, so the recorded calls and notes start empty and
        // the script is replaced in full. Otherwise a row could pass on what the row before it
        // left behind.
        engines->calls.clear();
        engines->installQueries.clear();
        engines->installed = c.installed;
        engines->serverModel = c.serverModel;
        engines->memoryBytes = c.memory;
        notes.clear();
        // An earlier row may already have saved an item, so a save shows as a changed id, not
        // merely as an id being present.
        const auto before = service.state().lastSavedHistoryID;

        EXPECT_EQ(transcribe(), c.saved);
        // Compares the whole list, so a second engine, or a second call to the right one, fails
        // the row.
        EXPECT_EQ(engines->calls, std::vector<QString>{c.engine});
        // Each fallback note in the table contains the word "fallback", so a row without a note
        // can rule them all out with one search, whatever the reason given in front.
        if (c.note)
            EXPECT_TRUE(noted(*c.note)) << notes.join(u" | "_qs).toStdString();
        else
            EXPECT_FALSE(notes.join(u'|').contains(u"fallback"_qs)) << notes.join(u" | "_qs).toStdString();
        const TranscriptionState state = service.state();
        EXPECT_EQ(state.activeJobs, 0);
        EXPECT_FALSE(state.isBusy);
        EXPECT_EQ(state.lastSourceName, u"Interview 3"_qs);
        // The converted copy has to be gone after a failure as well as after a save, while the
        // user's own file stays.
        EXPECT_FALSE(QFileInfo::exists(engines->convertedCopy));
        EXPECT_TRUE(QFileInfo::exists(media));
        // The expected message names “ru”, so this branch fits a Russian file that reached the
        // system engine. A row that fails for another reason would need its own expected note.
        if (!c.saved) {
            EXPECT_EQ(state.lastSavedHistoryID, before);
            EXPECT_TRUE(state.lastJobFailed);
            EXPECT_TRUE(state.progressNote.startsWith(u"System speech (English) has no model for “ru”"_qs));
            return;
        }
        EXPECT_EQ(state.progressNote, u"Done"_qs);
        // An ASSERT because the id is dereferenced below. It leaves this function alone, so the
        // remaining rows still run.
        ASSERT_TRUE(state.lastSavedHistoryID && state.lastSavedHistoryID != before);
        const auto& items = HistoryStore::shared().items();
        ASSERT_FALSE(items.empty());
        // The newest item is expected at the front of the history.
        EXPECT_EQ(items.front().id, *state.lastSavedHistoryID);
        EXPECT_EQ(items.front().language, c.language);
        EXPECT_EQ(items.front().model, c.model);
        EXPECT_EQ(items.front().sourceName, u"Interview 3"_qs);
        EXPECT_EQ(items.front().audioPath, std::nullopt); // the media sits in a temporary folder
    }
};

TEST_F(FileEngineChoiceTest, EveryRowOfTheChoiceCallsItsEngineWithItsNote)
{
    // The build's Whisper back end has no model in a fresh home (or cannot
    // run on this processor): the system engine takes its place.
    const QString platformNote = WhisperCppBackend().isAvailable()
                                     ? u"No Whisper speech model is installed yet. Using the fallback engine…"_qs
                                     : u"This speech engine is not available on this platform. Using the fallback engine…"_qs;
    // The model name stored with a saved item. The fake records the same engine as "system" in
    // `calls`, so rows that end there use both strings.
    const QString system = u"pocketsphinx-en-us"_qs;
    const MLXAudioModelHandle model{QUrl(u"http://127.0.0.1:8123"_qs), u"asr-live"_qs};
    const ChoiceCase cases[] = {
        {"default kind", {}, {}, {}, 32 * gibibyte, u"system"_qs, platformNote, true, u"en"_qs, system},
        {"system kind", {u"appleSpeech"_qs}, {}, {}, 32 * gibibyte, u"system"_qs, std::nullopt, true, u"en"_qs, system},
        {"qwen off", {u"qwen3asr"_qs}, {}, model, 32 * gibibyte, u"system"_qs,
         u"The optional local speech pack is switched off in settings Using the fallback engine…"_qs, true, u"en"_qs,
         system},
        {"qwen not ready", {u"qwen3asr"_qs, u"en"_qs, {}, true}, {}, {}, 32 * gibibyte, u"system"_qs,
         u"Live multilingual speech recognition is not set up yet Using the fallback engine…"_qs, true, u"en"_qs, system},
        {"qwen ready", {u"qwen3asr"_qs, u"en"_qs, {}, true}, {}, model, 32 * gibibyte, u"server"_qs, std::nullopt, true,
         u"en"_qs, u"asr-live"_qs},
        {"gigaam v3 missing", {u"gigaamV3"_qs}, {}, {}, 32 * gibibyte, u"system"_qs,
         u"The selected speech recognition pack is not installed. Install it in Settings. Using the fallback engine…"_qs,
         true, u"en"_qs, system},
        {"gigaam v3 passes ru", {u"gigaamV3"_qs, u"en"_qs}, {{u"gigaam:ru"_qs, true}}, {}, 32 * gibibyte,
         u"gigaam:ru"_qs, std::nullopt, true, u"ru"_qs, u"gigaamV3"_qs},
        {"compact multilingual", {u"whisper"_qs, u"kk"_qs, u"compact220M"_qs}, {{u"gigaam:compact220M"_qs, true}}, {},
         32 * gibibyte, u"gigaam:compact220M"_qs, std::nullopt, true, u"kk"_qs, u"gigaamV3"_qs},
        // On 16 GiB the maximum model is never asked for, even when the compact
        // one is installed: the Russian file reaches the system engine, which
        // has no Russian model.
        {"maximum on 16 GiB", {u"whisper"_qs, u"ru"_qs, u"maximum600M"_qs},
         {{u"gigaam:maximum600M"_qs, true}, {u"gigaam:compact220M"_qs, true}}, {}, 16 * gibibyte, u"system"_qs,
         platformNote, false, std::nullopt, {}},
        {"streaming", {u"nemotron35"_qs}, {}, {}, 32 * gibibyte, u"streaming"_qs, std::nullopt, true, u"en"_qs,
         u"nemotron35"_qs},
    };
    for (const ChoiceCase& c : cases)
        expectChoice(c);
    // The 16 GiB case never asked for the maximum model.
    EXPECT_TRUE(std::find(engines->installQueries.begin(), engines->installQueries.end(),
                          u"gigaam:maximum600M"_qs) == engines->installQueries.end());
}

// With model names shown, the system engine's notes name what runs on this
// platform, in the interface language.
TEST_F(FileEngineChoiceTest, TheSystemEngineIsNamedAsWhatRunsHere)
{
    apply({u"appleSpeech"_qs});
    // Not one of the settings `apply` writes, so it is set here and switched back at the end. The
    // interface language is handled the same way.
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    // The names are UTF-8 literals and are read with fromUtf8 below; the language codes are plain
    // ASCII, for which fromLatin1 is enough. The name in brackets is the language of the speech
    // model, so it stays English in meaning while the interface language changes.
    const std::pair<const char*, const char*> languages[] = {
        {"en", "System speech (English)"},
        {"ru", "Системное распознавание речи (английский)"},
        {"es", "Reconocimiento de voz del sistema (inglés)"},
    };
    for (const auto& [language, name] : languages) {
        SCOPED_TRACE(language);
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(language));
        // Without this, the name from the previous interface language would still be in the joined
        // text.
        notes.clear();
        EXPECT_TRUE(transcribe());
        const QString shown = notes.join(u" | "_qs);
        // The separator is part of the match, so the name has to appear as the suffix of a note
        // and not just somewhere in a sentence.
        EXPECT_TRUE(shown.contains(u" · "_qs + QString::fromUtf8(name))) << shown.toStdString();
        // The comparison is case-sensitive: it looks for a display name, and the raw setting value
        // "appleSpeech" would not trip it.
        EXPECT_FALSE(shown.contains(u"Apple"_qs)) << shown.toStdString();
    }
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
}

TEST_F(FileEngineChoiceTest, EnginesGetTheLanguageTheirRunGivesThem)
{
    struct Case {
        ChoiceSettings setup;
        std::map<QString, bool> installed;
        // What the engine is handed, which can differ from the setting and from the language of
        // the saved item.
        std::optional<QString> language;
    };
    // Each engine has its own form for the language. The streaming engine gets "ru-RU" for "ru"
    // but plain "es" for "es", and the server gets an English name, "Ukrainian" for "uk". For
    // "auto", the streaming and system engines get std::nullopt, while the server gets a QString,
    // which an optional does not treat as equal to nullopt.
    const Case cases[] = {
        {{u"nemotron35"_qs, u"ru"_qs}, {}, u"ru-RU"_qs},
        {{u"nemotron35"_qs, u"auto"_qs}, {}, std::nullopt},
        {{u"nemotron35"_qs, u"es"_qs}, {}, u"es"_qs},
        {{u"appleSpeech"_qs, u"auto"_qs}, {}, std::nullopt},
        {{u"qwen3asr"_qs, u"uk"_qs, {}, true}, {}, u"Ukrainian"_qs},
        {{u"qwen3asr"_qs, u"auto"_qs, {}, true}, {}, QString()},
    };
    // Set once for all rows; the two server rows need it, since without a ready model they would
    // fall back to the system engine.
    engines->serverModel = MLXAudioModelHandle{QUrl(u"http://127.0.0.1:8123"_qs), u"asr-live"_qs};
    for (const Case& c : cases) {
        apply(c.setup);
        engines->languages.clear();
        transcribe();
        // Exactly one entry also means that no fallback engine was asked after the first, and it
        // makes front() valid.
        ASSERT_EQ(engines->languages.size(), 1u) << c.setup.engine.toStdString();
        EXPECT_EQ(engines->languages.front(), c.language) << c.setup.engine.toStdString();
    }
}

TEST_F(FileEngineChoiceTest, AStreamingEngineThatGivesNothingHandsOverOnceWithItsNote)
{
    apply({u"nemotron35"_qs});
    // The engine is chosen and called but returns no text. That differs from an engine that is not
    // ready, which the choice passes over before any call.
    engines->streamingAnswers = false;
    EXPECT_TRUE(transcribe());
    // The order counts, and so does the length: streaming is not tried a second time before the
    // system engine. The outer parentheses are needed because the macro would otherwise split its
    // arguments at the comma inside the braces.
    EXPECT_EQ(engines->calls, (std::vector<QString>{u"streaming"_qs, u"system"_qs}));
    EXPECT_TRUE(noted(u"Retrying with the fallback engine…"_qs)) << notes.join(u" | "_qs).toStdString();
    EXPECT_EQ(service.state().activeJobs, 0);
}

TEST_F(FileEngineChoiceTest, CancellingInsideEveryEngineEndsCancelledWithOneCallAndNothingSaved)
{
    struct Case {
        ChoiceSettings setup;
        std::map<QString, bool> installed;
        // Used twice: as the engine that blocks until it is stopped, and as the single call
        // expected.
        QString engine;
    };
    // The second row takes the default settings, so the system engine is cancelled there as a
    // fallback, while the first row chooses it directly.
    const Case cases[] = {
        {{u"appleSpeech"_qs}, {}, u"system"_qs},
        {{}, {}, u"system"_qs},
        {{u"nemotron35"_qs}, {}, u"streaming"_qs},
        {{u"gigaamV3"_qs}, {{u"gigaam:ru"_qs, true}}, u"gigaam:ru"_qs},
        {{u"whisper"_qs, u"ru"_qs, u"compact220M"_qs}, {{u"gigaam:compact220M"_qs, true}}, u"gigaam:compact220M"_qs},
        {{u"qwen3asr"_qs, u"en"_qs, {}, true}, {}, u"server"_qs},
    };
    engines->serverModel = MLXAudioModelHandle{QUrl(u"http://127.0.0.1:8123"_qs), u"asr-live"_qs};
    // A stopped engine may throw or may still return an answer, and both have to end the same way:
    // an answer that arrives after the cancel must not be saved. With six rows this makes twelve
    // runs on one service, so a cancel that carried over would also show, as the next engine would
    // not be entered.
    for (const bool throwsWhenStopped : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.engine.toStdString() + (throwsWhenStopped ? " throwing" : " answering"));
            apply(c.setup);
            engines->installed = c.installed;
            engines->calls.clear();
            engines->blockingEngine = c.engine;
            engines->throwsWhenStopped = throwsWhenStopped;
            const auto before = service.state().lastSavedHistoryID;
            // The history is shared with the other tests and may already hold items, so its size
            // is compared with this count and not with zero.
            const std::size_t listed = HistoryStore::shared().items().size();

            EXPECT_FALSE(transcribeCancelledInEngine([this] { service.cancel(); }));

            const TranscriptionState state = service.state();
            EXPECT_EQ(state.progressNote, u"Cancelled"_qs);
            // A cancel is the user's choice and not an error, so it must not raise the failure
            // flag.
            EXPECT_FALSE(state.lastJobFailed);
            EXPECT_EQ(state.lastSavedHistoryID, before);
            EXPECT_EQ(HistoryStore::shared().items().size(), listed);
            // One call in total: a cancelled engine must not be taken for one that failed, which
            // would start the fallback engine.
            EXPECT_EQ(engines->calls, std::vector<QString>{c.engine});
            EXPECT_EQ(state.activeJobs, 0);
            EXPECT_FALSE(QFileInfo::exists(engines->convertedCopy));
        }
    }
}

TEST_F(FileEngineChoiceTest, ACallersStopReachesTheRunningEngine)
{
    apply({u"appleSpeech"_qs});
    engines->blockingEngine = u"system"_qs;
    // The caller's own stop, passed as the last argument of transcribeMedia. It is separate from
    // service.cancel(), which this test does not use, and has to reach the engine just the same.
    std::stop_source caller;
    auto run = std::async(std::launch::async,
                          [&] { return service.transcribeMedia(media, {}, {}, {}, {}, true, caller.get_token()); });
    ASSERT_TRUE(QM_PUMP_UNTIL(engines->entered.load()));
    caller.request_stop();
    EXPECT_FALSE(test::serveMainThreadUntilReady(run));
    EXPECT_EQ(service.state().progressNote, u"Cancelled"_qs);
    EXPECT_EQ(service.state().activeJobs, 0);

    // A caller that stopped before the choice: no engine runs, nothing fails.
    engines->calls.clear();
    // A stop_source stays stopped once requested, so the same token now arrives already stopped.
    EXPECT_FALSE(test::onWorker([&] { return service.transcribeMedia(media, {}, {}, {}, {}, true, caller.get_token()); }));
    test::drainMainThread();
    EXPECT_TRUE(engines->calls.empty());
    EXPECT_EQ(service.state().progressNote, u"Cancelled"_qs);
    EXPECT_FALSE(service.state().lastJobFailed);
    EXPECT_EQ(service.state().activeJobs, 0);
    EXPECT_FALSE(QFileInfo::exists(engines->convertedCopy));
}

TEST_F(FileEngineChoiceTest, APreparationThatFailsOrStopsEndsBeforeAnyJob)
{
    struct Case {
        // An exception_ptr lets one table hold unrelated exception types.
        std::exception_ptr failure;
        QString note;
        bool failed;
    };
    // The order of the rows matters. The cancelled one expects lastJobFailed to be false but does
    // not clear it, so placed after the unreadable file it would find the true set by that row.
    const Case cases[] = {
        // A stopped preparation sets no flag (and, with no job begun, clears none).
        {std::make_exception_ptr(CancellationError()), u"Cancelled"_qs, false},
        {std::make_exception_ptr(MediaPreparationError(u"no audio track"_qs)),
         u"Can't read this media: no audio track"_qs, true},
    };
    apply({u"appleSpeech"_qs});
    for (const Case& c : cases) {
        engines->preparationFailure = c.failure;
        notes.clear();
        EXPECT_FALSE(transcribe());
        // Both rows get as far as the conversion, so their first two notes agree; the note that
        // ends the run is what tells them apart.
        EXPECT_EQ(notes.mid(0, 2), (QStringList{u"Checking media…"_qs, u"Converting this format locally…"_qs}));
        EXPECT_EQ(service.state().progressNote, c.note);
        EXPECT_EQ(service.state().lastJobFailed, c.failed);
        EXPECT_TRUE(engines->calls.empty());
        EXPECT_EQ(service.state().activeJobs, 0);
    }
}

TEST_F(FileEngineChoiceTest, SpeakerTurnsOfAGigaAMRunAreSavedLabelledOrNotAtAllWhenCancelled)
{
    apply({u"gigaamV3"_qs});
    // Also outside the settings `apply` writes, so the test switches it off again at the end.
    SettingsKeys::enableDiarization.write(UserDefaults::standard(), true);
    engines->installed = {{u"gigaam:ru"_qs, true}};
    // Two turns with a gap between 1.0 and 1.2 seconds. Each turn becomes one recognition call and
    // one saved segment, hence the two calls and two segments expected below.
    engines->turns = {{u"A"_qs, 0.0, 1.0}, {u"B"_qs, 1.2, 2.5}};
    EXPECT_TRUE(transcribe());
    EXPECT_EQ(engines->calls, (std::vector<QString>{u"gigaam:ru"_qs, u"gigaam:ru"_qs}));
    // The turns cut pieces out of the whole recording, loaded once.
    EXPECT_EQ(engines->sampleLoads, 1);
    ASSERT_FALSE(HistoryStore::shared().items().empty());
    const HistoryItem saved = HistoryStore::shared().items().front();
    // Has to stop the test on a mismatch, because the segments are indexed next.
    ASSERT_EQ(saved.segments.size(), 2u);
    EXPECT_EQ(saved.segments[0].speakerId, u"A"_qs);
    EXPECT_EQ(saved.segments[1].speakerId, u"B"_qs);
    EXPECT_EQ(saved.model, u"gigaamV3"_qs);
    EXPECT_TRUE(noted(u"Detecting speakers…"_qs));

    // A cancel while the second piece is recognised keeps none of the pieces
    // and never recognises the whole file.
    engines->calls.clear();
    engines->blockingEngine = u"gigaam:ru"_qs;
    // The first piece is answered and the second one blocks, so one finished piece exists when the
    // cancel comes. That is the case where a partial result could be saved by mistake.
    engines->blockFromCall = 2;
    const std::size_t listed = HistoryStore::shared().items().size();
    EXPECT_FALSE(transcribeCancelledInEngine([this] { service.cancel(); }));
    EXPECT_EQ(service.state().progressNote, u"Cancelled"_qs);
    // Two calls are the two pieces. A third would be the whole file being recognised after the
    // pieces were given up.
    EXPECT_EQ(engines->calls.size(), 2u);
    EXPECT_EQ(HistoryStore::shared().items().size(), listed);
    EXPECT_EQ(service.state().activeJobs, 0);
    SettingsKeys::enableDiarization.write(UserDefaults::standard(), false);
}

// A file cut while its speakers are detected, before any engine reads it
// whole, is never saved as the recording: every engine after the detection
// would read the shorter file without noticing.
TEST_F(FileEngineChoiceTest, AFileCutWhileItsSpeakersAreDetectedIsNotSaved)
{
    apply({u"gigaamV3"_qs});
    SettingsKeys::enableDiarization.write(UserDefaults::standard(), true);
    engines->installed = {{u"gigaam:ru"_qs, true}};
    engines->turns = {{u"A"_qs, 0.0, 1.0}, {u"B"_qs, 1.2, 2.5}};
    // Runs during speaker detection and shortens the file it is given to two bytes. The turns are
    // still returned, so the changed file is the reason to stop, not a lack of speakers.
    engines->whileDiarizing = [](const QString& path) { QFile(path).resize(2); };
    const std::size_t listed = HistoryStore::shared().items().size();
    EXPECT_FALSE(transcribe());
    // The note gives the cause itself. No engine is set to fail here, so the change has to be
    // noticed without an engine's help.
    EXPECT_EQ(service.state().progressNote, u"Failed: the file changed while it was read"_qs);
    EXPECT_TRUE(service.state().lastJobFailed);
    EXPECT_EQ(HistoryStore::shared().items().size(), listed);
    EXPECT_EQ(service.state().activeJobs, 0);
    engines->whileDiarizing = nullptr;
    SettingsKeys::enableDiarization.write(UserDefaults::standard(), false);
}

TEST_F(FileEngineChoiceTest, TheStreamingAndGigaAMRunsReadTheFileThemselvesAndAnUnreadableOneFailsAsALoad)
{
    struct Case {
        ChoiceSettings setup;
        std::map<QString, bool> installed;
        QString engine;
        // The multilingual run hands any failure over to the fallback engine.
        bool fallsBack = false;
    };
    const std::vector<Case> cases{
        {{u"nemotron35"_qs}, {}, u"streaming"_qs},
        {{u"gigaamV3"_qs}, {{u"gigaam:ru"_qs, true}}, u"gigaam:ru"_qs},
        {{u"whisper"_qs, u"kk"_qs, u"compact220M"_qs}, {{u"gigaam:compact220M"_qs, true}}, u"gigaam:compact220M"_qs,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine.toStdString());
        apply(c.setup);
        engines->installed = c.installed;
        engines->calls.clear();
        // Speaker detection is off here, so the count is expected to stay at zero, against the one
        // load in the test with speaker turns.
        engines->sampleLoads = 0;
        // The second half of the previous row left a failure set, which would break this row's
        // successful run.
        engines->audioFailure = nullptr;
        // Without speaker turns the whole file is never held as samples.
        EXPECT_TRUE(transcribe());
        EXPECT_EQ(engines->calls, std::vector<QString>{c.engine});
        EXPECT_EQ(engines->sampleLoads, 0);

        // A file that stops reading is the load's failure, as when the whole
        // file was loaded first.
        engines->calls.clear();
        notes.clear();
        engines->audioFailure =
            std::make_exception_ptr(AudioSampleLoaderError::loader(AudioSampleLoaderError::readFailed));
        EXPECT_FALSE(transcribe());
        // Searches all notes and not just the last, because in the multilingual row the fallback
        // engine runs afterwards and the load failure need not be the final note.
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                                [](const QString& note) { return note.startsWith(u"Failed to load audio: "_qs); }))
            << notes.join(u'|').toStdString();
        EXPECT_TRUE(service.state().lastJobFailed);
        // The multilingual row calls the system engine as well, yet transcribe() is still expected
        // to return false: the fallback does not rescue a file that cannot be read.
        const std::vector<QString> called =
            c.fallsBack ? std::vector<QString>{c.engine, u"system"_qs} : std::vector<QString>{c.engine};
        EXPECT_EQ(engines->calls, called);
        EXPECT_EQ(service.state().activeJobs, 0);
    }
    engines->audioFailure = nullptr;
}

// A file another program changed while an engine read it ends the run with
// that cause: no engine after it reads what is left as the whole recording.
TEST_F(FileEngineChoiceTest, AFileThatChangedWhileAnEngineReadItEndsTheRunWithNoOtherEngine)
{
    const MLXAudioModelHandle model{QUrl(u"http://127.0.0.1:8123"_qs), u"asr-live"_qs};
    // The same event is reported by two types: AudioSampleLoaderError where an engine reads
    // samples, SpeechAudioFileError where the file goes to the server or the system engine. Both
    // have to end the run.
    const auto loaderChanged =
        std::make_exception_ptr(AudioSampleLoaderError::loader(AudioSampleLoaderError::changedWhileRead));
    const auto readerChanged = std::make_exception_ptr(SpeechAudioFileError::changedWhileRead());
    struct Case {
        const char* name;
        ChoiceSettings setup;
        std::map<QString, bool> installed;
        // An empty exception_ptr means that this engine is not made to fail.
        std::exception_ptr audio, system, server;
        QString engine;
        QString note;
    };
    // The first row uses the same setup as the multilingual row of the test above. There
    // readFailed led on to the system engine; here changedWhileRead must not. The expected notes
    // differ in their opening words because each route words its own failure.
    const Case cases[] = {
        {"the multilingual GigaAM run", {u"whisper"_qs, u"kk"_qs, u"compact220M"_qs},
         {{u"gigaam:compact220M"_qs, true}}, loaderChanged, {}, {}, u"gigaam:compact220M"_qs,
         u"Failed to load audio: the file changed while it was read"_qs},
        {"the speech server's upload", {u"qwen3asr"_qs, u"en"_qs, {}, true}, {}, {}, {}, readerChanged, u"server"_qs,
         u"Failed: Can't read this media: the file changed while it was read"_qs},
        {"the system engine", {u"appleSpeech"_qs}, {}, {}, readerChanged, {}, u"system"_qs,
         u"Can't read this media: the file changed while it was read"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apply(c.setup);
        engines->installed = c.installed;
        engines->serverModel = model;
        // All three are assigned for every row, so an empty one also clears what the previous row
        // set.
        engines->audioFailure = c.audio;
        engines->systemFailure = c.system;
        engines->serverFailure = c.server;
        engines->calls.clear();
        const auto before = service.state().lastSavedHistoryID;
        EXPECT_FALSE(transcribe());
        // This is the point of the test: a single call, although a fallback engine would be the
        // usual next step after a failure in the first two rows.
        EXPECT_EQ(engines->calls, std::vector<QString>{c.engine});
        const TranscriptionState state = service.state();
        EXPECT_EQ(state.progressNote, c.note);
        EXPECT_TRUE(state.lastJobFailed);
        EXPECT_EQ(state.lastSavedHistoryID, before);
        EXPECT_EQ(state.activeJobs, 0);
    }
    engines->audioFailure = engines->systemFailure = engines->serverFailure = nullptr;
}

// Works without the fixture because it has to destroy the service halfway through.
TEST(FileEntryNotesTest, AProgressNoteReachesOnlyAServiceThatStillExists)
{
    auto service = std::make_shared<TranscriptionService>(test::transcriptionDependencies());
    const std::weak_ptr<TranscriptionService> weak = service;
    // The return value says whether the service is gone: false while the note could be delivered,
    // true once it could not.
    EXPECT_FALSE(TranscriptionService::postProgressNote(weak, u"Converting this format locally…"_qs));
    EXPECT_EQ(service->state().progressNote, u"Converting this format locally…"_qs);
    // Drops the last owning reference, so `weak` is expired from here on. The late note then has
    // to be refused through the return value without touching the destroyed service.
    service.reset();
    test::drainMainThread();
    EXPECT_TRUE(TranscriptionService::postProgressNote(weak, u"late"_qs));
}

} // namespace
} // namespace qm
