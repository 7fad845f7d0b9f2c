// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/WorkPool.h"
#include "ListenPaneModel.h"
#include "ListenPaneTexts.h"

#include "core/Localization.h"
#include "core/settings/AppSettings.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "llm/BuiltinModel.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeAssistantToolsControl.h"
#include "support/fakes/FakeSourcesControl.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace test;
using Status = MLXAudioServerStatus;
using Outcome = AssistantToolsControl::ActionRecord::Outcome;

// The ull suffix makes the product 64 bits wide. The 64 gigabytes used below are 68,719,476,736
// bytes, more than 32 bits can hold.
constexpr quint64 gigabyte = 1024ull * 1024 * 1024;

// A pane over fakes that write to one shared journal, so a test can check the order of calls
// across different parts and not just within one.
struct PaneFixture {
    // A test passes in the parts it cares about, such as probes or the voice state. The settings,
    // the work pool, the three fakes and the wake-word callbacks are overwritten here, so values
    // given for those are lost.
    explicit PaneFixture(ListenPaneModel::Context extra = {})
    {
        extra.settings = &settings;
        extra.work = &work;
        extra.sources = sources;
        extra.readAloud = readAloud;
        extra.tools = tools;
        extra.wakeWord.start = [this] { journal->append(QStringLiteral("trigger.start")); };
        extra.wakeWord.stop = [this] { journal->append(QStringLiteral("trigger.stop")); };
        // Filled in just when the test gave no limits of its own. With 64 gigabytes the second
        // built-in model can be picked, while the test that passes 2 gigabytes sees all four
        // refused.
        if (!extra.limits)
            extra.limits = [] { return ResourceLimits{64 * gigabyte}; };
        // Built last, when every member whose address or pointer went into the context exists.
        pane = std::make_unique<ListenPaneModel>(std::move(extra));
    }

    // Comes first because the initialisers of the fakes below take it; declared after them, it
    // would be used before it was constructed.
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    std::shared_ptr<FakeSourcesControl> sources = std::make_shared<FakeSourcesControl>(journal);
    std::shared_ptr<FakeSpeechSynthesizerControl> readAloud = std::make_shared<FakeSpeechSynthesizerControl>(journal);
    std::shared_ptr<FakeAssistantToolsControl> tools = std::make_shared<FakeAssistantToolsControl>(journal);
    // Drains after the pane goes, before the fakes its probes read do.
    WorkPool work;
    std::unique_ptr<ListenPaneModel> pane;
};

TEST(ListenPaneTexts, EveryServerStatusHasItsLine)
{
    // detail asks for the line with the status's own message, and runtime says whether the voice
    // engine is there. Without the engine, an unreachable server reads as not installed instead of
    // not ready.
    struct Case {
        Status status;
        bool detail;
        bool runtime;
        const char* expected;
    };
    // With detail on, the message follows a middle dot: refused turns the line into Speech pack is
    // not ready · refused. For some statuses the sentence before the dot changes too, so both
    // forms are written out. The disabled status has no message, and its line stays bare even with
    // detail on.
    const Case cases[] = {
        {Status::disabled(), true, true, "Speech pack is off"},
        {Status::packUnavailable(u"no pack"_qs), false, true, "Speech component not downloaded — press Download"},
        {Status::packUnavailable(u"no pack"_qs), true, true, "Model not downloaded — press Download · no pack"},
        {Status::modelNotLoaded(u"repo/expected"_qs, {u"repo/other"_qs}), false, true,
         "Speech component not loaded — press Download"},
        // The expected model, never the ones the server has loaded.
        {Status::modelNotLoaded(u"repo/expected"_qs, {u"repo/other"_qs}), true, true,
         "Model not loaded — press Download · repo/expected"},
        {Status::unreachable(u"refused"_qs), false, true, "Speech pack is not ready"},
        {Status::unreachable(u"refused"_qs), true, true, "Speech pack is not ready · refused"},
        {Status::unreachable(u"refused"_qs), false, false, "The local voice engine is not installed yet"},
        {Status::unreachable(u"refused"_qs), true, false, "The local voice engine is not installed yet · refused"},
        {Status::invalidEndpoint(u"remote"_qs), false, true,
         "The speech engine needs attention. Press “Check pack status”."},
        {Status::invalidEndpoint(u"remote"_qs), true, true,
         "Server address is not allowed — use a local address · remote"},
    };
    // The expected texts hold dashes, dots and curly quotes outside ASCII, so they are decoded as
    // UTF-8.
    for (const Case& c : cases)
        EXPECT_EQ(ListenPaneTexts::speechStatusText(c.status, c.detail, c.runtime), QString::fromUtf8(c.expected))
            << c.expected;
}

TEST(ListenPaneTexts, ActionLogVoiceAndSampleTablesHold)
{
    using Record = AssistantToolsControl::ActionRecord;
    // An empty log gives an empty line, not one that reports 0 actions.
    EXPECT_EQ(ListenPaneTexts::actionLogLine({}, true), QString());
    // The last entry is the latest. Here it was denied, and it decides the wording although the
    // two before it went well.
    const QList<Record> denied{{u"a"_qs, Outcome::ok}, {u"b"_qs, Outcome::ok}, {u"c"_qs, Outcome::denied}};
    EXPECT_EQ(ListenPaneTexts::actionLogLine(denied, false), u"3 assistant actions · latest was not approved"_qs);
    // Four failures and then one success: all 5 are counted, but the outcome comes from the last
    // entry alone. With details on, the line shows the tool's raw name and result; without them it
    // uses a plain phrase.
    QList<Record> five(4, {u"x"_qs, Outcome::failed});
    five.append({u"read_file"_qs, Outcome::ok});
    EXPECT_EQ(ListenPaneTexts::actionLogLine(five, true), u"5 actions in the log · last: read_file (ok)"_qs);
    EXPECT_EQ(ListenPaneTexts::actionLogLine(five, false), u"5 assistant actions · latest completed"_qs);
    // A single entry takes the singular, assistant action instead of assistant actions.
    EXPECT_EQ(ListenPaneTexts::actionLogLine({{u"x"_qs, Outcome::failed}}, false),
              u"1 assistant action · latest needs attention"_qs);

    // names chooses between the model's name and a plain description of the same voice; the second
    // half of the line is the same for each.
    struct Voice {
        const char* engine;
        bool names;
        const char* subtitle;
    };
    const Voice voices[] = {
        {"qwen3tts", true, "Qwen3-TTS (Beta speech pack) — chosen in Settings → Models & Quality → Voice."},
        {"qwen3tts", false, "Studio voice — chosen in Settings → Models & Quality → Voice."},
        {"supertonic", true, "Supertonic 3 neural voice — chosen in Settings → Models & Quality → Voice."},
        {"supertonic", false, "Instant neural voice — chosen in Settings → Models & Quality → Voice."},
        {"espeak", true, "System voice — chosen in Settings → Models & Quality → Voice."},
    };
    for (const Voice& v : voices)
        EXPECT_EQ(ListenPaneTexts::voiceEngineSubtitle(QString::fromLatin1(v.engine), v.names), QString::fromUtf8(v.subtitle));

    struct Sample {
        const char* language;
        bool names;
        const char* text;
    };
    // Each language has a sample with the voice's name and one without. The value auto has no
    // sample of its own and reads the English one.
    const Sample samples[] = {
        {"es", true, "¡Hola! Esta es una muestra de la voz neuronal Supertonic."},
        {"es", false, "¡Hola! Esta es una muestra de la voz neuronal local instantánea."},
        {"ru", true, "Привет! Это пример нейронного голоса Supertonic."},
        {"ru", false, "Привет! Это пример мгновенного локального нейроголоса."},
        {"auto", true, "Hi! This is a sample of the Supertonic neural voice."},
        {"en", false, "Hi! This is a sample of the instant offline neural voice."},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(ListenPaneTexts::voiceSampleText(QString::fromLatin1(s.language), s.names), QString::fromUtf8(s.text));

    // The failure carries raw words but no known cause. With names off those words must stay out
    // of the line, which falls back to a fixed sentence.
    EXPECT_EQ(ListenPaneTexts::localVoiceStatusText(SupertonicState::error, {u"onnx: bad graph"_qs, std::nullopt}, false),
              u"Voice error — using the system voice instead."_qs);
    EXPECT_EQ(ListenPaneTexts::localVoiceStatusText(SupertonicState::ready, {}, false),
              u"Ready — voice is loaded and offline."_qs);
}

TEST(ListenPaneTexts, SourceStatusWordsAndCounts)
{
    using S = SourcesControl::SourceRow::Status;
    EXPECT_EQ(ListenPaneTexts::sourceStatusWord(S::pending, {}), u"queued"_qs);
    EXPECT_EQ(ListenPaneTexts::sourceStatusWord(S::fetching, {}), u"downloading…"_qs);
    // A message left over from an earlier try is ignored once the source is ready.
    EXPECT_EQ(ListenPaneTexts::sourceStatusWord(S::ready, u"old"_qs), u"ready"_qs);
    // A failure shows its own message when it has one, and the plain word when it has none.
    EXPECT_EQ(ListenPaneTexts::sourceStatusWord(S::failed, std::nullopt), u"failed"_qs);
    EXPECT_EQ(ListenPaneTexts::sourceStatusWord(S::failed, u"HTTP 404 from host"_qs), u"HTTP 404 from host"_qs);
    // A length of 0 gives an empty string, so a source without a transcript shows no count.
    EXPECT_EQ(ListenPaneTexts::transcriptCount(0), QString());
    EXPECT_EQ(ListenPaneTexts::transcriptCount(1200), u"· 1200 chars"_qs);
}

TEST(ListenPaneModel, TheWakeWordSwitchStoresAndStartsOrStopsTheListener)
{
    PaneFixture f;
    f.pane->setWakeWordListening(true);
    EXPECT_TRUE(f.settings.voiceTriggerEnabled());
    f.pane->setWakeWordListening(false);
    EXPECT_FALSE(f.settings.voiceTriggerEnabled());
    // The whole journal is compared, so a second start, or a call to another fake, would fail here
    // as well.
    EXPECT_EQ(*f.journal, (QStringList{u"trigger.start"_qs, u"trigger.stop"_qs}));
}

TEST(ListenPaneModel, LinksAreAddedActivatedRetriedAndRemovedThroughTheSources)
{
    PaneFixture f;
    EXPECT_EQ(f.pane->sources()->rowCount(), 0);
    f.pane->setNewSourceURL(u" "_qs); // a blank enables the button and is passed on untrimmed
    f.pane->addTrackedSource();
    EXPECT_EQ(f.pane->newSourceURL(), QString()) << "the field is cleared even when the link is refused";
    EXPECT_EQ(f.pane->sources()->rowCount(), 0);

    f.pane->setNewSourceURL(u"https://example.org/talk"_qs);
    f.pane->addTrackedSource();
    // The rows below are read by position, so the test stops here if the link was not added.
    ASSERT_EQ(f.pane->sources()->rowCount(), 1);
    const QModelIndex first = f.pane->sources()->index(0);
    EXPECT_TRUE(first.data(TrackedSourceListModel::ActiveRole).toBool()) << "an added link is the active row";
    // The id is read back from the row, because the calls below and the journal entries name the
    // source by it.
    const QString id = first.data(TrackedSourceListModel::IdRole).toString();

    // Toggling the active row leaves no source active, which the journal notes as none; toggling
    // it again makes it active by its id.
    f.pane->toggleActiveSource(id);
    EXPECT_FALSE(f.pane->sources()->index(0).data(TrackedSourceListModel::ActiveRole).toBool());
    f.pane->toggleActiveSource(id);
    EXPECT_TRUE(f.pane->sources()->index(0).data(TrackedSourceListModel::ActiveRole).toBool());
    f.pane->retrySource(id);
    f.pane->removeSource(id);
    // The last four entries belong to the two toggles, the retry and the removal. Earlier ones
    // come from adding links and are left out.
    EXPECT_EQ(f.journal->mid(f.journal->size() - 4),
              (QStringList{u"sources.setActiveSource(none)"_qs, QStringLiteral("sources.setActiveSource(%1)").arg(id),
                           QStringLiteral("sources.retrySource(%1)").arg(id),
                           QStringLiteral("sources.removeSource(%1)").arg(id)}));

    // No library: nothing listed, every link refused.
    ListenPaneModel::Context bare;
    // These are declared before the pane that gets their addresses, so the pane is destroyed
    // first.
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings(defaults, keychain);
    WorkPool work;
    bare.settings = &settings;
    bare.work = &work;
    ListenPaneModel alone(bare);
    // The context names no sources, so adding has to cope with their absence: the list stays empty
    // and nothing is called through a missing pointer.
    alone.setNewSourceURL(u"https://example.org/x"_qs);
    alone.addTrackedSource();
    EXPECT_EQ(alone.sources()->rowCount(), 0);
}

TEST(ListenPaneModel, AskModelsFollowTheAdmissionAndAPickStoresThreeThings)
{
    // The limits are given here, so the fixture keeps them instead of its 64 gigabytes. At 2
    // gigabytes none of the four models is allowed.
    PaneFixture small({.limits = [] { return ResourceLimits{2 * gigabyte}; }});
    const QString before = small.settings.builtinLLMModelRaw();
    EXPECT_EQ(small.pane->askModelRows().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(small.pane->askModelAllowed()[i].toBool());
        EXPECT_TRUE(small.pane->askModelRows()[i].endsWith(u" · Unavailable on this computer"_qs));
        // Picks a row marked as not allowed directly, as if a view had let the click through, so
        // the model itself has to turn it down.
        small.pane->selectAskModel(i);
    }
    EXPECT_EQ(small.settings.builtinLLMModelRaw(), before) << "a refused model is never stored";

    PaneFixture large;
    // Starts from another engine, so the test can see that a pick stores the engine as well as the
    // model id and the manual override.
    large.settings.setAskEngineRaw(u"other"_qs);
    large.pane->selectAskModel(1);
    EXPECT_EQ(large.settings.askEngineRaw(), u"builtin"_qs);
    EXPECT_EQ(large.settings.builtinLLMModelRaw(), BuiltinModels::id(BuiltinModels::allCases()[1]));
    EXPECT_TRUE(large.settings.adaptiveLLMManualOverride());
    EXPECT_EQ(large.pane->askModelIndex(), 1);

    // With no model id stored, no row is selected and the index is -1, while the spoken value
    // still has a word for that state.
    large.settings.setBuiltinLLMModelRaw(QString());
    EXPECT_EQ(large.pane->askModelIndex(), -1);
    EXPECT_EQ(large.pane->askModelAccessibleValue(), u"Automatic"_qs);
    // An unknown text selects no row, yet the spoken value names the setting that confirms every
    // step, so an unreadable value is not announced as a freer one.
    large.settings.setAssistantAutonomyRaw(u"sometimes"_qs);
    EXPECT_EQ(large.pane->autonomyIndex(), -1);
    EXPECT_EQ(large.pane->autonomyAccessibleValue(), u"Confirm every step"_qs);
    large.pane->setAutonomyIndex(2);
    EXPECT_EQ(large.settings.assistantAutonomyRaw(), u"auto"_qs);
}

TEST(ListenPaneModel, TheVoiceRowsPickTestAndStop)
{
    // Shared with the callback, so the test can change the state under a living pane. The pane
    // asks again at each read: the checks after the change see ready without any signal having
    // been sent.
    auto voiceState = std::make_shared<SupertonicState>(SupertonicState::loading);
    ListenPaneModel::Context context;
    context.localVoice.state = [voiceState] { return *voiceState; };
    PaneFixture f(context);
    f.settings.setTtsEngineRaw(u"supertonic"_qs);
    EXPECT_TRUE(f.pane->localVoiceLoading()) << "Test waits while the local voice loads";
    EXPECT_EQ(f.pane->testVoiceSubtitle(), u"Loading model…"_qs);
    *voiceState = SupertonicState::ready;
    EXPECT_FALSE(f.pane->localVoiceLoading());
    EXPECT_EQ(f.pane->testVoiceSubtitle(), u"Ready — voice is loaded and offline."_qs);

    // The local voice is still ready, but with espeak chosen its state no longer decides the
    // subtitle.
    f.settings.setTtsEngineRaw(u"espeak"_qs);
    EXPECT_EQ(f.pane->voiceEngineIndex(), 0);
    EXPECT_EQ(f.pane->testVoiceSubtitle(), u"Play a short sample with the current voice."_qs);
    // Position 0 was espeak above, and position 2 is qwen3tts. Picking it also has to switch on
    // the speech pack, which is a separate setting.
    f.pane->selectVoiceEngine(2);
    EXPECT_TRUE(f.settings.qwenSpeechPackEnabled()) << "the Qwen voice switches the speech pack on";
    EXPECT_EQ(f.settings.ttsEngineRaw(), u"qwen3tts"_qs);

    // The sample's language follows this setting even though the chosen voice is now qwen3tts.
    // Names are off, so the Russian sample without the voice's name is spoken.
    f.settings.setSupertonicLang(u"ru"_qs);
    f.pane->testVoice();
    f.pane->testVoice(); // while anything is read aloud, Test stops it
    EXPECT_EQ(f.journal->mid(f.journal->size() - 2),
              (QStringList{u"readAloud.speak(Привет! Это пример мгновенного локального нейроголоса.|)"_qs,
                           u"readAloud.stop"_qs}));
}

// The local voice's failure reads as the cause it carries, in every interface
// language, whatever its words say; one of no known cause reads as the pane's
// own sentence, and with model names shown as the voice's own words.
TEST(ListenPaneModel, ALocalVoiceFailureReadsAsItsCause)
{
    // Shared with the callback, so the loops can swap the failure while one pane lives through
    // every language and cause.
    auto failure = std::make_shared<CausedFailure>();
    ListenPaneModel::Context context;
    context.localVoice.state = [] { return SupertonicState::error; };
    context.localVoice.failure = [failure] { return *failure; };
    PaneFixture f(context);
    f.settings.setTtsEngineRaw(u"supertonic"_qs);
    // The words stay the same in every language, so a pane that showed them in place of the
    // cause's text would be caught.
    const QString words = u"onnxruntime: ошибка 7"_qs;
    for (const char* language : interfaceLanguages) {
        // A named object lasts until the end of this pass; an unnamed one would be destroyed
        // before the checks ran.
        const InterfaceLanguageScope scope(language);
        for (const FailureCause cause : allFailureCauses()) {
            // Puts the language and the cause into a failure message, since the loops run the same
            // check for every pair.
            SCOPED_TRACE(std::string(language) + " " + failureCauseRawValue(cause).toStdString());
            *failure = {words, cause};
            EXPECT_EQ(f.pane->testVoiceSubtitle(), failureCauseText(cause));
        }
        SCOPED_TRACE(language);
        *failure = {words, std::nullopt};
        // The expected sentence is translated inside the same language scope, so both sides of the
        // comparison use one language.
        EXPECT_EQ(f.pane->testVoiceSubtitle(), localized(u"Voice error — using the system voice instead."_qs));
        // Called directly with names on, because the pane in this test shows none.
        EXPECT_EQ(ListenPaneTexts::localVoiceStatusText(SupertonicState::error, *failure, true), words);
    }
}

TEST(ListenPaneModel, TheProbeStoresItsLinesTogetherAndPrefersAVerifiedVoice)
{
    ListenPaneModel::Context context;
    std::shared_ptr<QStringList> modes = std::make_shared<QStringList>();
    // Notes which mode the probe asked about, so the test can check that the stored text is passed
    // on.
    context.probe.recognitionInstalled = [modes](const QString& mode) {
        modes->append(mode);
        return true;
    };
    context.probe.voiceInstalled = [](const QString&) { return true; };
    // The three statuses differ, so a result stored under the wrong line would show.
    context.probe.speechStatus = [] { return Status::unreachable(u"refused"_qs); };
    context.probe.voiceStatus = [] { return Status::ready(MLXAudioModelHandle{}); };
    context.probe.cloneStatus = [] { return Status::disabled(); };
    // An unverified runtime turns the unreachable status above into the line about the engine not
    // being installed.
    context.probe.runtimeVerified = [] { return false; };
    PaneFixture f(context);
    EXPECT_EQ(f.pane->speechStatusText(), u"Not checked"_qs);
    // Stored before the pane is shown, because showing it starts the probe, which reads these
    // settings.
    f.settings.setQwenSpeechPackEnabled(true);
    f.settings.setQwenASRModeRaw(u"other"_qs);
    f.pane->paneShown();
    // The lines arrive later through the event loop, so the test runs it until the first one
    // changes. The other two are then read without a wait, which holds because the probe stores
    // all three together.
    ASSERT_TRUE(pumpUntil([&] { return f.pane->speechStatusText() != u"Not checked"_qs; }));
    EXPECT_EQ(f.pane->speechStatusText(), u"The local voice engine is not installed yet"_qs);
    EXPECT_EQ(f.pane->voiceStatusText(), u"Installed and loaded"_qs);
    EXPECT_EQ(f.pane->cloneStatusText(), u"Speech pack is off"_qs);
    // One entry: recognition was asked about once, with the stored text other passed on as it was.
    // The list is read after the wait, when the probe that fills it has answered.
    EXPECT_EQ(*modes, QStringList{u"other"_qs});
    EXPECT_EQ(f.settings.ttsEngineRaw(), u"qwen3tts"_qs) << "the verified preset voice became the preferred voice";
}

TEST(ListenPaneModel, TheBrowserWatcherFollowsTheSwitchOnlyWhileShown)
{
    PaneFixture f;
    f.settings.setTrackBrowserTabs(true);
    f.pane->paneShown();
    EXPECT_FALSE(f.journal->contains(u"sources.startBrowserWatcher"_qs)) << "the value at showing starts nothing";
    // Changes made while the pane is shown do reach the watcher: off stops it and on starts it.
    f.settings.setTrackBrowserTabs(false);
    f.settings.setTrackBrowserTabs(true);
    f.pane->paneHidden();
    // Made after hiding, so it must add no entry; a pane still following the switch would add a
    // second stop.
    f.settings.setTrackBrowserTabs(false);
    // Keeps the entries that contain BrowserWatcher, so other calls made on showing the pane do
    // not disturb the comparison.
    EXPECT_EQ(f.journal->filter(u"BrowserWatcher"_qs),
              (QStringList{u"sources.stopBrowserWatcher"_qs, u"sources.startBrowserWatcher"_qs}));
}

TEST(ListenPaneModel, BackendLineActionLogDownloadAndTips)
{
    auto downloading = std::make_shared<bool>(false);
    ListenPaneModel::Context context;
    context.languageModel.isDownloading = [downloading] { return *downloading; };
    // The note is there from the start, but the line stays empty until isDownloading answers true.
    context.languageModel.loadNote = [] { return u"42%"_qs; };
    PaneFixture f(context);
    EXPECT_EQ(f.pane->downloadLine(), QString());
    *downloading = true;
    EXPECT_EQ(f.pane->downloadLine(), u"Downloading built-in model… 42%"_qs);
    EXPECT_EQ(f.pane->backendLine(), u"Backend: DuckDuckGo (free, no key)"_qs);
    EXPECT_EQ(f.pane->actionLogLine(), QString());
    // Put straight into the fake; the pane reads the log at each call, so nothing has to be
    // refreshed before the next check.
    f.tools->recent = {{u"search"_qs, Outcome::denied}};
    EXPECT_EQ(f.pane->actionLogLine(), u"1 assistant action · latest was not approved"_qs);
    // The chord is the stored default for Ask, and the same text has to appear inside the third
    // tip.
    EXPECT_EQ(f.pane->askChord(), u"Ctrl+Alt+Shift+Space"_qs);
    EXPECT_EQ(f.pane->tips().size(), 4);
    EXPECT_TRUE(f.pane->tips()[2].contains(u"Ctrl+Alt+Shift+Space"_qs));
    // Drops one of the four tips, so code that reads tips by position cannot count on there being
    // four.
    f.settings.setAssistantEnabled(false);
    EXPECT_EQ(f.pane->tips().size(), 3) << "no Ask tip while the assistant is off";
}

} // namespace
} // namespace qm
