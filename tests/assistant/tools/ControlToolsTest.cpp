// SPDX-License-Identifier: GPL-3.0-or-later
// The control tools over role fakes, a real download list and video download
// controller with scripted media work, the web search against local servers,
// and the agent loop's approval of a discarding cancel.
#include "../AgentHarness.h"
#include "ToolRunHarness.h"

#include "assistant/tools/AssistantToolServices.h"
#include "base/Clock.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "services/FakeChannelBatchController.h"
#include "services/media/VideoDownloadController.h"
#include "services/sources/WebSearchService.h"
#include "support/fakes/FakeDictationControl.h"
#include "support/fakes/FakeFileManager.h"
#include "support/fakes/FakeListeningControl.h"
#include "support/fakes/FakeLiveCaptionsControl.h"
#include "support/fakes/FakeTranscriptionControl.h"
#include "support/fakes/FakeTranslationJobControl.h"
#include "support/https/HttpsTestServer.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::failure;
using test::result;
using test::runTool;

// Runs the control tools by name through `runTool` and compares each outcome with an exact
// `result` or `failure` text. The constructor points `services` at the fakes, the download list
// and the settings store, so a test steers a tool by changing those objects and then reads the
// calls they recorded. Video download and web search have no default here; their tests build a
// controller or service and set the pointer themselves. googletest makes a new fixture for each
// test, so a pointer set to null in one test does not reach the next.
class ControlToolsTest : public ::testing::Test {
protected:
    ControlToolsTest()
    {
        services.transcription = transcription.get();
        services.translation = &translation;
        services.listening = &listening;
        services.liveCaptions = &captions;
        services.channelBatch = &batch;
        services.modelDownloads = &downloads;
        services.defaults = &defaults;
        services.dictation = dictation.get();
    }

    std::shared_ptr<test::FakeTranscriptionControl> transcription = std::make_shared<test::FakeTranscriptionControl>();
    std::shared_ptr<test::FakeDictationControl> dictation = std::make_shared<test::FakeDictationControl>();
    test::FakeTranslationJobControl translation;
    test::FakeListeningControl listening;
    test::FakeLiveCaptionsControl captions;
    test::FakeChannelBatchController batch;
    ModelDownloadCenter downloads;
    // A reference to the shared standard store, not a copy owned by the fixture. Values written
    // here are not undone when the fixture goes, which is why several tests write a switch back at
    // their end.
    UserDefaults& defaults = UserDefaults::standard();
    // Declared last, so it is destroyed before the fakes it points to.
    AssistantToolServices services;
};

// Goes from idle, through a finished job, to everything running at once. The outcome is compared
// as one whole text, so the order of the lines is part of what is checked.
TEST_F(ControlToolsTest, JobStatusListsWhatRunsInItsOrder)
{
    EXPECT_EQ(runTool(u"job_status"_qs, {}, services), result(u"Idle — nothing is running."_qs));

    // Nothing runs yet, but a kept summary replaces the idle sentence.
    translation.published.lastSummary = u"Translated 3 files"_qs;
    EXPECT_EQ(runTool(u"job_status"_qs, {}, services), result(u"Last translation: Translated 3 files"_qs));

    // With model names hidden, a download is listed under its category. The second half of the
    // test turns the switch on and expects the display name for the same items.
    SettingsKeys::showModelNames.write(defaults, false);
    // No current item is set on the batch, so the expected line ends right after "now: ", with the
    // trailing space kept.
    batch.running = true;
    batch.channel = u"Talks"_qs;
    batch.processed = 2;
    batch.total = 9;
    translation.published.isRunning = true;
    translation.published.etaText = u"about 2 min"_qs;
    translation.unitsDone = 4;
    translation.unitsTotal = 10;
    translation.item = u"book.epub"_qs;
    // State and note are edited together in one publish. The expected line shows the note, "1/2:
    // a.mp3", after the job's name.
    transcription->publish([](TranscriptionControl::ToolState& state, QString& note) {
        state.isBusy = true;
        note = u"1/2: a.mp3"_qs;
    });
    listening.listening = true;
    // Only the length is reported, not the words: "hello world" is 5 + 1 + 5 = 11 characters.
    listening.transcript = u"hello world"_qs;
    // A download without a known fraction is shown as "…" instead of a percentage.
    downloads.append({u"whisper-large"_qs, u"Whisper Large v3"_qs, std::nullopt, {}, {}, {}});
    // 0.426 must come out as 42%, so the percentage is cut off and not rounded, which would give
    // 43%.
    downloads.append({u"voice-pack"_qs, u"Voice"_qs, 0.426, {}, {}, {}});
    const ModelDownloadCenter::Item& first = downloads.items()[0];
    const ModelDownloadCenter::Item& second = downloads.items()[1];
    EXPECT_EQ(runTool(u"job_status"_qs, {}, services),
              result(u"Batch “Talks”: 2/9 done, now: \n"
                     u"Translation: 4/10 units, book.epub about 2 min\n"
                     u"Transcription: 1/2: a.mp3\n"
                     u"Listen Mode: running, 11 chars captured\n"
                     u"Downloading "_qs
                     + first.category() + u": …\nDownloading "_qs + second.category() + u": 42%"_qs));
    // Keeps the comparison above meaningful: if category and display name were equal, it would
    // pass even when the tool ignored the switch.
    EXPECT_NE(first.category(), first.displayName) << "the role label stands in for the model's name";

    // Only the tail is compared this time, since the lines for the other jobs do not depend on
    // this switch.
    SettingsKeys::showModelNames.write(defaults, true);
    const test::ToolOutcome named = runTool(u"job_status"_qs, {}, services);
    ASSERT_TRUE(named.result);
    EXPECT_TRUE(named.result->endsWith(u"Downloading Whisper Large v3: …\nDownloading Voice: 42%"_qs)) << named;
    SettingsKeys::showModelNames.write(defaults, false);
}

// Sends each kind once while no job is marked as running, checks the reply, and then checks which
// calls reached each fake.
TEST_F(ControlToolsTest, CancelJobStopsEachKindAndSaysSoWhenNothingRuns)
{
    const std::pair<QString, QString> cases[] = {
        {u"batch"_qs, u"Batch cancelled."_qs},
        {u"translation"_qs, u"Translation stopped (run again to resume)."_qs},
        {u"transcription"_qs, u"Transcription cancelled."_qs},
        {u"listen"_qs, u"Listen Mode stopped."_qs},
        {u"captions"_qs, u"Live captions off."_qs},
        {u"recording"_qs, u"Recording discarded."_qs},
    };
    for (const auto& [kind, text] : cases)
        EXPECT_EQ(runTool(u"cancel_job"_qs, {{u"kind"_qs, kind}}, services), result(text)) << kind.toStdString();
    EXPECT_EQ(batch.calls, QStringList{u"stop"_qs});
    // Cancelling a transcription makes two calls, the remote one first. The list comparison fixes
    // both the number and the order.
    EXPECT_EQ(transcription->calls(),
              (QStringList{u"transcription.cancelRemoteTranscription"_qs, u"transcription.cancel"_qs}));
    EXPECT_EQ(listening.calls(), QStringList{u"listening.stop"_qs});
    EXPECT_EQ(captions.calls(), QStringList{u"liveCaptions.stopCaptions"_qs});
    EXPECT_EQ(dictation->calls(), QStringList{u"dictation.cancelRecording"_qs});
    // The translation fake was asked for nothing in the loop, because its `isRunning` was still
    // false. Once that is set below, the same request records exactly one stop.
    EXPECT_TRUE(translation.calls().isEmpty()) << "no job ran";
    translation.published.isRunning = true;
    runTool(u"cancel_job"_qs, {{u"kind"_qs, u"translation"_qs}}, services);
    EXPECT_EQ(translation.calls(), QStringList{u"translationJobs.stop"_qs});
    // Kinds are matched exactly: "Batch" is refused although "batch" works, and an empty kind gets
    // the same message as an unknown one.
    for (const QString& kind : {u"Batch"_qs, u"all"_qs, u""_qs})
        EXPECT_EQ(runTool(u"cancel_job"_qs, {{u"kind"_qs, kind}}, services),
                  failure(u"kind must be batch, translation, transcription, listen, captions or recording"_qs));
}

// Start and stop both go through the same toggle on the controller, so the tool has to look at the
// state first. A toggle sent in the wrong state would end a running recording or begin an unwanted
// one.
TEST_F(ControlToolsTest, RecordingStartsStopsAndIsDiscardedThroughTheDictationController)
{
    using State = DictationControl::State;
    // Already listening: start answers as if it had begun the recording, but must not toggle,
    // since that would stop it.
    dictation->set(State::listening);
    EXPECT_EQ(runTool(u"record_control"_qs, {{u"action"_qs, u"start"_qs}}, services),
              result(u"Recording from the microphone. Say record_control stop to finish."_qs));
    EXPECT_TRUE(dictation->calls().isEmpty()) << "a running recording is left alone";
    EXPECT_EQ(runTool(u"record_control"_qs, {{u"action"_qs, u"stop"_qs}}, services),
              result(u"Recording stopped — transcribing and saving to Library."_qs));
    EXPECT_EQ(dictation->calls(), QStringList{u"dictation.toggleFromUI"_qs});

    // Clears the record so that the calls checked next come only from the idle state.
    dictation->clearCalls();
    dictation->set(State::idle);
    EXPECT_EQ(runTool(u"record_control"_qs, {{u"action"_qs, u"stop"_qs}}, services),
              result(u"No recording is running."_qs));
    // The toggle is sent, but the state stays idle, and the reply says so. Success is therefore
    // judged by the state after the toggle and not by having sent it.
    EXPECT_EQ(runTool(u"record_control"_qs, {{u"action"_qs, u"start"_qs}}, services),
              result(u"Recording did not start."_qs));
    // Covers both idle requests together: stop added no call, start added one.
    EXPECT_EQ(dictation->calls(), QStringList{u"dictation.toggleFromUI"_qs}) << "only the start toggles";
    // When permission is missing, the controller's own message becomes the failure text.
    dictation->set(State::permissionNeeded);
    dictation->message = u"The microphone is blocked."_qs;
    EXPECT_EQ(runTool(u"record_control"_qs, {{u"action"_qs, u"start"_qs}}, services),
              failure(u"The microphone is blocked."_qs));
    // Cancel gives its usual reply in this state too; it does not depend on a recording being in
    // progress.
    EXPECT_EQ(runTool(u"record_control"_qs, {{u"action"_qs, u"cancel"_qs}}, services),
              result(u"Recording discarded."_qs));
    // Actions are case-sensitive, so "Stop" is refused although "stop" is valid.
    EXPECT_EQ(runTool(u"record_control"_qs, {{u"action"_qs, u"Stop"_qs}}, services),
              failure(u"action must be start, stop or cancel"_qs));

    // A missing controller must give a readable failure instead of a null dereference.
    services.dictation = nullptr;
    EXPECT_EQ(runTool(u"record_control"_qs, {{u"action"_qs, u"start"_qs}}, services),
              failure(u"Recording is not available right now."_qs));
}

// Checks the text line by line: four shortcuts and a closing hint, with one more line before the
// hint when translation letters are mapped.
TEST_F(ControlToolsTest, HotkeysAreNamedAsTheDesktopNamesThem)
{
    SettingsKeys::hotkeyModifierRaw.write(defaults, u"rightCommand"_qs);
    // This key and the modifiers below are printed together as "Ctrl+Alt+Shift+Space".
    SettingsKeys::askHotkeyKey.write(defaults, 49);
    SettingsKeys::askHotkeyMods.write(defaults, 7);
    // With the assistant off, the Ask line still names its shortcut but adds that it is not bound.
    // Turning the switch on later removes that addition.
    SettingsKeys::assistantEnabled.write(defaults, false);
    // An empty map leaves out the translation line altogether, which is why five lines are
    // expected here and six further down.
    SettingsKeys::translateHotkeyMapJSON.write(defaults, u"{}"_qs);
    const test::ToolOutcome plain = runTool(u"hotkeys_status"_qs, {}, services);
    ASSERT_TRUE(plain.result) << plain;
    const QStringList lines = plain.result->split(u'\n');
    // An assertion rather than an expectation, because the indexing below needs all five lines to
    // exist.
    ASSERT_EQ(lines.size(), 5) << plain;
    EXPECT_EQ(lines[0], u"Dictation: hold Right Super (not active — the global key could not be registered)"_qs);
    EXPECT_EQ(lines[1], u"Ask: Ctrl+Alt+Shift+Space (assistant off — not bound)"_qs);
    // The keys for this line and the next are not written by the test, so only the modifiers are
    // compared.
    EXPECT_TRUE(lines[2].startsWith(u"Listen: Ctrl+Alt+Shift+"_qs)) << plain;
    EXPECT_TRUE(lines[3].startsWith(u"Live captions: Ctrl+Alt+Shift+"_qs)) << plain;
    EXPECT_EQ(lines[4], u"Change them in Settings → Hotkeys (open_settings hotkeys)."_qs);

    SettingsKeys::assistantEnabled.write(defaults, true);
    // The entries are out of order and in mixed case on purpose. The expected line has letters in
    // upper case, languages in lower case, and is sorted by letter: "n":"ES" comes last as "N →
    // es".
    SettingsKeys::translateHotkeyMapJSON.write(defaults, u"{\"n\":\"ES\",\"D\":\"de\",\"M\":\"en\"}"_qs);
    const test::ToolOutcome letters = runTool(u"hotkeys_status"_qs, {}, services);
    ASSERT_TRUE(letters.result) << letters;
    const QStringList six = letters.result->split(u'\n');
    ASSERT_EQ(six.size(), 6) << letters;
    EXPECT_EQ(six[1], u"Ask: Ctrl+Alt+Shift+Space"_qs);
    EXPECT_EQ(six[4], u"Translate while dictating: D → de, M → en, N → es"_qs);
    // Puts the empty map back, since the store outlives this test.
    SettingsKeys::translateHotkeyMapJSON.write(defaults, u"{}"_qs);
}

// The tool does not open a window itself; it emits a signal on the shared notifications object,
// and the test reads the section from that signal's map.
TEST_F(ControlToolsTest, OpenSettingsAsksTheWindowForTheSection)
{
    // Has to exist before the first tool call, because a spy records only what is emitted after it
    // was made.
    QSignalSpy requests(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection);
    // The section is matched without regard to case and is sent on in lower case, as "models".
    EXPECT_EQ(runTool(u"open_settings"_qs, {{u"section"_qs, u"MODELS"_qs}}, services),
              result(u"Opened Settings → Models & Quality."_qs));
    // "support" is accepted although the list in the failure text below does not name it, and it
    // is passed on unchanged.
    EXPECT_EQ(runTool(u"open_settings"_qs, {{u"section"_qs, u"support"_qs}}, services),
              result(u"Opened Settings → Help & Feedback."_qs));
    EXPECT_EQ(runTool(u"open_settings"_qs, {{u"section"_qs, u"privacy"_qs}}, services),
              failure(u"section must be one of general, models, hotkeys, dictation, transcription, translation, "
                      u"listen, automation, about"_qs));
    // Three calls but two signals: the refused section must not reach the window.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0][0].toMap().value(u"section"_qs), u"models"_qs);
    EXPECT_EQ(requests[1][0].toMap().value(u"section"_qs), u"support"_qs);
}

// Runs the real controller with its download step replaced by a lambda, so format choice, saved
// path and error text are checked without a network.
TEST_F(ControlToolsTest, AVideoIsSavedOrItsFailureIsPassedOn)
{
    QTemporaryDir folder;
    // These locals are captured or pointed to by the environment, so they are declared before the
    // controller and outlive it.
    FakeFileManager files;
    QList<MediaDownloader::VideoFormat> formats;
    QString failWith;
    ManualClock clock;
    VideoDownloadController::Environment environment;
    environment.fileManager = &files;
    environment.clock = &clock;
    environment.downloadsFolder = folder.path();
    environment.work.download = [&](const QUrl&, const MediaDownloader::VideoFormat& format,
                                    const ChildProcessRunner::StartCallback&, const MediaDownloader::ProgressCallback&) {
        // Recorded before the possible throw, so a failing download is counted as well. The final
        // count relies on this.
        formats.append(format);
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
        const QString saved = folder.filePath(u"clip.mp4"_qs);
        // Creates an empty file, so the path handed back names something that exists on disk.
        QFile(saved).open(QIODevice::WriteOnly);
        return saved;
    };
    VideoDownloadController controller(environment);
    services.videoDownloads = &controller;

    // "AUDIO only" must select the M4A audio format, while "mp4" in the next call selects the best
    // available video.
    EXPECT_EQ(runTool(u"download_video"_qs, {{u"url"_qs, u"https://example.org/v/1"_qs}, {u"format"_qs, u"AUDIO only"_qs}},
                      services),
              result(u"Saved to "_qs + folder.filePath(u"clip.mp4"_qs)));
    runTool(u"download_video"_qs, {{u"url"_qs, u"https://example.org/v/1"_qs}, {u"format"_qs, u"mp4"_qs}}, services);
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0], (MediaDownloader::VideoFormat{0, u"M4A"_qs, MediaDownloader::VideoFormat::Kind::audioM4A, {}}));
    EXPECT_EQ(formats[1],
              (MediaDownloader::VideoFormat{-1, u"Best available"_qs, MediaDownloader::VideoFormat::Kind::video, {}}));

    failWith = u"The site refused the download"_qs;
    const test::ToolOutcome failed = runTool(u"download_video"_qs, {{u"url"_qs, u"https://example.org/v/2"_qs}}, services);
    ASSERT_TRUE(failed.error) << failed;
    // The tool passes on the controller's status note, so the assistant and the controller give
    // the same wording for one failure.
    EXPECT_EQ(*failed.error, controller.statusNote());
    for (const QString& link : {u"ftp://example.org/v"_qs, u"file:///tmp/a"_qs, u"video"_qs})
        EXPECT_EQ(runTool(u"download_video"_qs, {{u"url"_qs, link}}, services),
                  failure(u"url must be an http(s) link"_qs));
    // Two saved videos and one failed attempt make three. The three refused links never reached
    // the download step.
    EXPECT_EQ(formats.size(), 3);
}

// Follows one search through its gates in order: the switch, the query, the keyed service, and
// then the service used without a key.
TEST_F(ControlToolsTest, WebSearchNeedsTheSwitchAndReadsTheServiceNote)
{
    test::HttpsTestServer brave;
    test::HttpsTestServer duck;
    // The client is given both servers' certificates joined into one PEM text, so it can reach
    // either of them over HTTPS.
    HttpClient client{HttpClient::Configuration{brave.certificatePem() + duck.certificatePem()}};
    QString key = u"key"_qs;
    WebSearchService::Configuration configuration;
    configuration.braveOrigin = QUrl(brave.origin());
    configuration.duckDuckGoOrigin = QUrl(duck.origin());
    // Captures the variable by reference, so clearing `key` later changes the choice of service
    // without building a new one.
    configuration.braveKey = [&key] { return key; };
    const WebSearchService search(client, configuration);
    services.webSearch = &search;

    SettingsKeys::allowWebSearch.write(defaults, false);
    EXPECT_EQ(runTool(u"web_search"_qs, {{u"query"_qs, u"news"_qs}}, services),
              failure(u"Web search is off — allow it in Settings → Listen & Ask if you want fresh data from the "
                      u"internet."_qs));
    // With the switch off, the refusal must come before any request leaves.
    EXPECT_TRUE(brave.requests().empty());
    SettingsKeys::allowWebSearch.write(defaults, true);
    EXPECT_EQ(runTool(u"web_search"_qs, {}, services), failure(u"query is required"_qs));

    brave.expect("GET", "/res/v1/web/search",
                 test::HttpsTestServer::respond(
                     200, R"({"web":{"results":[{"title":"Cats","url":"https://cats.example/","description":"All about cats"}]}})",
                     "application/json"));
    // "abc" is not a number, so the limit falls back to a default, seen as `count=6` in the query
    // checked below.
    EXPECT_EQ(runTool(u"web_search"_qs, {{u"query"_qs, u"cats"_qs}, {u"limit"_qs, u"abc"_qs}}, services),
              result(u"via Brave Search\n• Cats — All about cats (https://cats.example/)"_qs));
    ASSERT_EQ(brave.requests().size(), 1u);
    EXPECT_EQ(brave.requests()[0].query, "q=cats&count=6");

    // Without a key the search goes to the other server, which is asked with a POST.
    key.clear();
    // 202 is in the success range, yet it has to count as a failed search. The outcome is still a
    // result with a note, not a tool failure.
    duck.expect("POST", "/html/", test::HttpsTestServer::respond(202, "busy"));
    EXPECT_EQ(runTool(u"web_search"_qs, {{u"query"_qs, u"cats"_qs}}, services),
              result(u"No results (via DuckDuckGo — search failed: HTTP 202)."_qs));
    SettingsKeys::allowWebSearch.write(defaults, false);
}

// A run made without the settings says which collaborator its services lack
// instead of reading another store's switches.
TEST_F(ControlToolsTest, AToolMadeWithoutItsSettingsReportsTheWiringFault)
{
    // Turned off in the shared store on purpose. If the tool fell back to that store, it would
    // answer that web search is off instead of naming the missing settings.
    SettingsKeys::allowWebSearch.write(defaults, false);
    services.defaults = nullptr;
    EXPECT_EQ(runTool(u"web_search"_qs, {{u"query"_qs, u"news"_qs}}, services),
              failure(u"AssistantToolServices was made without its settings"_qs));
}

// Drives the whole agent loop with scripted model replies and a host that refuses. The harmless
// status call must run without a question, while the discarding cancel must wait for an answer.
TEST_F(ControlToolsTest, ADiscardingCancelAfterAToolResultAsksFirst)
{
    dictation->set(DictationControl::State::listening);
    test::FakeAgentHost host;
    AssistantMessage question;
    question.role = AssistantMessageRole::user;
    question.text = u"What runs? Then drop the recording."_qs;
    host.chat = {question};
    host.answer = test::FakeAgentHost::Answer::refuse;
    test::ScriptedGenerations engine;
    // One reply for each turn of the model: a status call, the cancel, and a closing sentence
    // after the refusal.
    engine.replies = {u"{\"tool\":\"job_status\",\"args\":{}}"_qs,
                      u"{\"tool\":\"cancel_job\",\"args\":{\"kind\":\"recording\"}}"_qs, u"Left it."_qs};
    AssistantAgent::Dependencies deps;
    deps.generate = engine.generate();
    // Even with autonomy set to "auto", the cancel must be proposed first.
    deps.autonomyRaw = [] { return u"auto"_qs; };
    AssistantActionLog log(QDir::home().filePath(u"action-log"_qs));
    deps.actionLog = &log;
    AssistantAgent::Request request;
    request.services = services;
    const test::TurnOutcome outcome = test::runTurn(host, deps, request);
    ASSERT_TRUE(outcome.result);
    ASSERT_EQ(host.proposals.size(), 1u) << "job_status ran unasked; the cancel waited for the person";
    // A refused proposal must leave the controller untouched, so not a single call may be
    // recorded.
    EXPECT_TRUE(dictation->calls().isEmpty()) << "refused: the recording is kept";
}

} // namespace
} // namespace qm
