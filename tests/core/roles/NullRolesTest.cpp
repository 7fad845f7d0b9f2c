// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppContext.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include <gtest/gtest.h>

#include <optional>

namespace qm {
namespace {

// Calls every member of one null object once, checking each answer.
using Exercise = std::function<void(const AppContext&)>;

// Drives the null object behind each feature role of an AppContext through a table that pairs a
// feature name with an exercise. The table is put together from three parts and used by two tests:
// one runs the exercises against a live context and then reads the log, the other compares the
// table's names with those the roles report. The exercises check the answers too: queries report
// nothing there, and completion callbacks still run. The feature text has to equal what the role
// itself reports, since both the expected log line and the name comparison are built from it.
struct NullCase {
    const char* feature;
    Exercise exercise;
};

// The roles from the adaptive setup to the language model.
QList<NullCase> firstCases()
{
    return {
        {"The adaptive model setup",
         [](const AppContext& c) {
             // The flag is read straight after the call, so the null scan has to run its callback
             // before it returns, without help from the event loop. A caller that waits for the
             // scan would otherwise hang.
             bool done = false;
             c.adaptiveSetup->scanInstalledComponents([&] { done = true; });
             EXPECT_TRUE(done) << "nothing installed to scan";
             EXPECT_TRUE(c.adaptiveSetup->state().hasVerifiedInventory) << "the scan finds the inventory complete";
         }},
        {"The Ask bar",
         [](const AppContext& c) {
             AskBarControl& askBar = *c.askBar;
             // Setting comes before asking on purpose: the false on the next line shows that the
             // null object drops the value instead of storing it. setPausedMedia(true) followed by
             // a false pausedMedia() checks the same further down.
             askBar.setInstalled(true);
             EXPECT_FALSE(askBar.isInstalled()) << "never installed";
             EXPECT_TRUE(askBar.reloadHotkey()) << "no Ask bar: no chord to refuse";
             askBar.unregisterHotkey();
             EXPECT_FALSE(askBar.showPanel()) << "no panel to show";
             askBar.closePanel();
             askBar.resetViewModel();
             askBar.setPausedMedia(true);
             EXPECT_FALSE(askBar.pausedMedia());
         }},
        {"The assistant's tools", [](const AppContext& c) { c.assistantTools->bindServices(); }},
        {"Crash reporting", [](const AppContext& c) { c.crashReporting->install(); }},
        {"Dictation",
         [](const AppContext& c) {
             c.dictation->attach();
             // start and toggle both ask for dictation to begin, so the idle state checked at the
             // end shows that neither request moved the state.
             c.dictation->start();
             c.dictation->toggle();
             c.dictation->requestAccessibility();
             EXPECT_EQ(c.dictation->state(), DictationControl::State::idle);
         }},
        {"The fast speech engine", [](const AppContext& c) { c.fastSpeech->prewarm(); }},
        {"Help and feedback", [](const AppContext& c) { c.helpWindow->open(FeedbackContext::general); }},
        {"The language model",
         [](const AppContext& c) {
             c.languageModel->unload();
             c.languageModel->prepareForTermination();
             EXPECT_FALSE(c.languageModel->isBuiltinModel(QStringLiteral("gemma4-e4b-4bit")));
             bool done = false;
             c.languageModel->shutdown([&] { done = true; });
             EXPECT_TRUE(done) << "nothing to drain";
             // Resolving gives a usable id even with no model present: "qwen3-4b" comes back as
             // "gemma4-e2b-4bit". The next line then asks about that same id and gets "not
             // installed", so a resolved id says nothing about availability.
             EXPECT_EQ(c.languageModel->resolveBuiltinModel(QStringLiteral("qwen3-4b")), QStringLiteral("gemma4-e2b-4bit"));
             EXPECT_FALSE(c.languageModel->isBuiltinModelInstalled(QStringLiteral("gemma4-e2b-4bit")));
             std::optional<QString> failure;
             c.languageModel->generateChat({}, {}, [&](std::optional<QString> reply, std::exception_ptr error) {
                 EXPECT_FALSE(reply);
                 try {
                     // An exception_ptr gives no access to its message, so it is rethrown and
                     // caught here to get at what(). The text is compared after the pump.
                     std::rethrow_exception(error);
                 } catch (const std::exception& e) {
                     failure = QString::fromUtf8(e.what());
                 }
             });
             // Unlike the shutdown callback above, this answer may come through the event loop, so
             // the loop is pumped until it arrives. The wait also keeps the locals captured by
             // reference alive while the callback uses them.
             EXPECT_TRUE(QM_PUMP_UNTIL(failure.has_value()));
             EXPECT_EQ(failure, QStringLiteral("The local AI is not part of this build."));
         }},
    };
}

// The roles from Listen mode to read aloud.
QList<NullCase> laterCases()
{
    return {
        {"Listen mode",
         [](const AppContext& c) {
             c.listening->attach();
             EXPECT_TRUE(c.listening->registerHotkey()) << "nothing to bind counts as bound";
             c.listening->toggle();
             EXPECT_FALSE(c.listening->isListening());
         }},
        {"Live captions",
         [](const AppContext& c) {
             c.liveCaptions->attach();
             EXPECT_TRUE(c.liveCaptions->registerHotkey()) << "nothing to bind counts as bound";
         }},
        {"Media key posting", [](const AppContext& c) { c.mediaKeys->resumePaused(); }},
        {"Research notes",
         [](const AppContext& c) {
             // Starting empty separates "callback not run" from "ran and said false"; both fail
             // the comparison with true, and the printed value tells which it was.
             std::optional<bool> saved;
             c.notes->flushPendingEdits([&](bool s) { saved = s; });
             EXPECT_EQ(saved, true) << "nothing pending counts as saved";
             EXPECT_EQ(c.notes->unsavedEditCount(), 0);
         }},
        {"Pasting into other applications",
         [](const AppContext& c) { c.paste->pasteIntoFrontApp(QStringLiteral("text")); }},
        {"The phone link", [](const AppContext& c) { c.phoneLink->start(); }},
        {"Product health",
         [](const AppContext& c) {
             c.productHealth->start();
             c.productHealth->recordTelemetryEvent(QStringLiteral("app.launch"), {}, {});
             c.productHealth->reportModelReady();
         }},
        {"Read aloud",
         [](const AppContext& c) {
             c.readAloud->speak(QStringLiteral("text"), std::nullopt);
             c.readAloud->stop();
         }},
    };
}

// The roles from the resource pressure monitor to the voice trigger.
QList<NullCase> lastCases()
{
    return {
        {"The resource pressure monitor",
         [](const AppContext& c) {
             c.pressureMonitor->start();
             c.pressureMonitor->stop();
         }},
        {"Tracked sources",
         [](const AppContext& c) {
             c.sources->attachLibrary();
             c.sources->attachWatchedFolders();
             c.sources->startWatchedFolder(QStringLiteral("/data"));
             c.sources->stopWatchedFolder();
             // Two more start calls follow the stop, so the isWatching check below cannot pass
             // merely because the folder was stopped.
             c.sources->startWatchedFolderIfConfigured();
             c.sources->startBrowserWatcher();
             EXPECT_FALSE(c.sources->state().isWatching) << "never watching";
             EXPECT_TRUE(c.sources->state().lastActivity.isEmpty());
         }},
        {"Technical record",
         [](const AppContext& c) {
             c.technicalRecord->clear();
             EXPECT_TRUE(c.technicalRecord->state().events.isEmpty()) << "nothing recorded";
         }},
        {"The speech server", [](const AppContext& c) { c.speechServer->terminateOwnedServer(); }},
        {"System audio capture", [](const AppContext& c) { c.systemAudio->attach(); }},
        {"The temporary-file sweep", [](const AppContext& c) { EXPECT_EQ(c.temporaryFiles->sweep(0.0), 0); }},
        {"The transcript library", [](const AppContext& c) { EXPECT_TRUE(c.history->items().isEmpty()); }},
        {"Transcription",
         [](const AppContext& c) {
             bool done = false;
             c.transcription->prepareSpeechModel([&] { done = true; });
             EXPECT_TRUE(done) << "no model to wait for";
             c.transcription->loadModel(QStringLiteral("openai_whisper-small_216MB"), true, true);
             EXPECT_FALSE(c.transcription->transcribeMedia(QStringLiteral("/data/talk.m4a"), {})) << "nothing saved";
             EXPECT_FALSE(c.transcription->transcribeLink(QStringLiteral("https://example.org/talk"), {}));
             c.transcription->exportSRT(QStringLiteral("/data/talk.m4a"));
             // The samples are non-empty and non-zero, so the empty transcript comes from the null
             // object and not from empty or silent input.
             EXPECT_TRUE(c.transcription
                             ->transcribe(std::vector<float>(16'000, 0.25F), QStringLiteral("Player capture"), true,
                                          std::nullopt, false, true, {})
                             .isEmpty())
                 << "no transcript";
             c.transcription->setProgressNote(QStringLiteral("Cancelled"));
         }},
        {"The Qwen voice",
         [](const AppContext& c) {
             // The name comes back exactly as given, both spaces included: the null voice neither
             // trims it nor maps it to a known speaker.
             EXPECT_EQ(c.voice->canonicalSpeakerName(QStringLiteral(" serena ")), u" serena ");
             EXPECT_FALSE(c.voice->hasUsableVoiceReference(true));
             // The optional matters here because the expected answer is false: a plain bool
             // starting at false would pass even if modelReady dropped its callback.
             std::optional<bool> ready;
             c.voice->modelReady(true, [&](bool r) { ready = r; });
             EXPECT_EQ(ready, false);
             c.voice->reapplyPreference();
         }},
        {"The voice trigger",
         [](const AppContext& c) {
             c.voiceTrigger->attach();
             c.voiceTrigger->start();
         }},
    };
}

// Builds the table on the first call and hands out the same list afterwards. Sharing it between
// tests works because an exercise gets its context as an argument and keeps no state from one run
// to the next.
const QList<NullCase>& nullCases()
{
    static const QList<NullCase> cases = firstCases() + laterCases() + lastCases();
    return cases;
}

// Gives the message without the "[app] " prefix, which the log test adds. The closing full stop is
// part of the match, so a feature whose name merely begins another feature's name is not counted
// for it.
QString missingLine(const char* feature)
{
    return QStringLiteral("Not part of this build: %1.").arg(QString::fromUtf8(feature));
}

TEST(NullRoles, EachLogsOnceAcrossManyCallsAndGivesTheHarmlessAnswer)
{
    // One context serves all five rounds, so the later rounds call the same null objects again.
    // The Ask bar exercise alone makes nine calls a round, 45 in total, and still has to leave a
    // single line.
    const AppContext context;
    for (int round = 0; round < 5; ++round) {
        for (const NullCase& c : nullCases()) {
            SCOPED_TRACE(c.feature);
            c.exercise(context);
        }
    }
    // Read once after the last round: a count of 0 means a role stayed silent, and a count above 1
    // means it repeated itself.
    const QString log = test::loggedLines();
    for (const NullCase& c : nullCases())
        EXPECT_EQ(log.count(QStringLiteral("[app] ") + missingLine(c.feature)), 1) << c.feature;
}

TEST(NullRoles, EveryRoleOfANewContextIsANullObjectThatNamesItsFeature)
{
    const AppContext context;
    // The pointers are borrowed from the context, which outlives the list. A role added to
    // AppContext needs an entry here and a row in the table; adding only one of the two makes the
    // name comparison below fail.
    const QList<const FeatureRole*> roles{
        context.adaptiveSetup.get(), context.askBar.get(),        context.assistantTools.get(), context.crashReporting.get(),
        context.dictation.get(),     context.fastSpeech.get(),     context.helpWindow.get(),
        context.languageModel.get(), context.listening.get(),      context.liveCaptions.get(),
        context.mediaKeys.get(),     context.notes.get(),          context.paste.get(),
        context.phoneLink.get(),     context.productHealth.get(),  context.pressureMonitor.get(),
        context.sources.get(),       context.speechServer.get(),   context.systemAudio.get(),
        context.temporaryFiles.get(), context.history.get(),       context.transcription.get(),
        context.voice.get(),         context.voiceTrigger.get(),   context.readAloud.get(),
        context.technicalRecord.get()};
    QStringList features;
    for (const FeatureRole* role : roles) {
        EXPECT_FALSE(role->isPartOfBuild());
        features << role->missingFeature();
    }
    QStringList expected;
    for (const NullCase& c : nullCases())
        expected << QString::fromUtf8(c.feature);
    // The two lists are written in different orders (read aloud is near the end here but closes
    // the table's second part), so both are sorted first. Duplicates survive sorting, so a name
    // reported by two roles also shows up as a difference.
    features.sort();
    expected.sort();
    EXPECT_EQ(features, expected) << "one null object per role, each exercised by the table above";
    // Nothing is logged until a role is called.
    EXPECT_FALSE(test::loggedLines().contains(QStringLiteral("Not part of this build: ")));
}

// Comparing the pointers checks identity, not equal behaviour: settings must reach the very
// objects the context holds, or a call made through settings would go to a different role. The
// memory size stays unset, leaving it to the caller to supply one.
TEST(NullRoles, TheSettingsStoreSharesTheContextsRoles)
{
    const AppContext context;
    const AppSettingsRoles roles = context.settingsRoles();
    EXPECT_EQ(roles.askBar, context.askBar);
    EXPECT_EQ(roles.mediaKeys, context.mediaKeys);
    EXPECT_EQ(roles.languageModel, context.languageModel);
    EXPECT_EQ(roles.voice, context.voice);
    EXPECT_FALSE(roles.physicalMemoryBytes.has_value());
}

} // namespace
} // namespace qm
