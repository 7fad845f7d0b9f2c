// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppContext.h"
#include "support/LoggedText.h"

#include <gtest/gtest.h>

#include <optional>

namespace qm {
namespace {

// Calls every member of one null object `rounds` times, checking each answer.
using Exercise = std::function<void(const AppContext&, int rounds)>;

struct NullCase {
    const char* feature;
    Exercise exercise;
};

void repeat(const std::function<void()>& body, int rounds)
{
    for (int i = 0; i < rounds; ++i)
        body();
}

const QList<NullCase>& nullCases()
{
    static const QList<NullCase> cases{
        {"The adaptive model setup", [](const AppContext& c, int n) { repeat([&] {
             bool done = false;
             c.adaptiveSetup->scanInstalledComponents([&] { done = true; });
             EXPECT_TRUE(done) << "nothing installed to scan";
         }, n); }},
        {"The Ask bar", [](const AppContext& c, int n) { repeat([&] {
             AskBarControl& a = *c.askBar;
             EXPECT_FALSE(a.isInstalled());
             a.setInstalled(true);
             EXPECT_FALSE(a.isInstalled()) << "the null Ask bar is never installed";
             a.reloadHotkey(); a.unregisterHotkey(); a.showPanel(); a.closePanel(); a.resetViewModel();
             a.setPausedMedia(true);
             EXPECT_FALSE(a.pausedMedia());
         }, n); }},
        {"The assistant's tools", [](const AppContext& c, int n) { repeat([&] { c.assistantTools->bindServices(); }, n); }},
        {"Crash reporting", [](const AppContext& c, int n) { repeat([&] { c.crashReporting->install(); }, n); }},
        {"Dictation", [](const AppContext& c, int n) { repeat([&] {
             c.dictation->attach(); c.dictation->start(); c.dictation->toggle(); c.dictation->requestAccessibility();
             EXPECT_EQ(c.dictation->state(), DictationControl::State::idle);
         }, n); }},
        {"The fast speech engine", [](const AppContext& c, int n) { repeat([&] { c.fastSpeech->prewarm(); }, n); }},
        {"Help and feedback", [](const AppContext& c, int n) { repeat([&] { c.helpWindow->open(); }, n); }},
        {"The language model", [](const AppContext& c, int n) { repeat([&] {
             c.languageModel->unload(); c.languageModel->prepareForTermination();
             EXPECT_FALSE(c.languageModel->isBuiltinModel(QStringLiteral("gemma4-e4b-4bit")));
             bool done = false;
             c.languageModel->shutdown([&] { done = true; });
             EXPECT_TRUE(done) << "nothing to drain";
         }, n); }},
        {"Listen mode", [](const AppContext& c, int n) { repeat([&] {
             c.listening->attach(); c.listening->registerHotkey(); c.listening->toggle();
             EXPECT_FALSE(c.listening->isListening());
         }, n); }},
        {"Live captions", [](const AppContext& c, int n) { repeat([&] {
             c.liveCaptions->attach(); c.liveCaptions->registerHotkey();
         }, n); }},
        {"Media key posting", [](const AppContext& c, int n) { repeat([&] {
             EXPECT_FALSE(c.mediaKeys->postPlayPause());
         }, n); }},
        {"Research notes", [](const AppContext& c, int n) { repeat([&] {
             std::optional<bool> saved;
             c.notes->flushPendingEdits([&](bool s) { saved = s; });
             EXPECT_EQ(saved, true) << "nothing pending counts as saved";
         }, n); }},
        {"Pasting into other applications", [](const AppContext& c, int n) { repeat([&] {
             c.paste->pasteIntoFrontApp(QStringLiteral("text"));
         }, n); }},
        {"The phone link", [](const AppContext& c, int n) { repeat([&] { c.phoneLink->start(); }, n); }},
        {"Product health", [](const AppContext& c, int n) { repeat([&] {
             c.productHealth->start();
             c.productHealth->recordTelemetryEvent(QStringLiteral("app.launch"), {}, {});
         }, n); }},
        {"The resource pressure monitor", [](const AppContext& c, int n) { repeat([&] {
             c.pressureMonitor->start(); c.pressureMonitor->stop();
         }, n); }},
        {"Tracked sources", [](const AppContext& c, int n) { repeat([&] {
             c.sources->attachLibrary(); c.sources->attachWatchedFolders();
             c.sources->startWatchedFolder(QStringLiteral("/data")); c.sources->startBrowserWatcher();
         }, n); }},
        {"The speech server", [](const AppContext& c, int n) { repeat([&] { c.speechServer->terminateOwnedServer(); }, n); }},
        {"System audio capture", [](const AppContext& c, int n) { repeat([&] { c.systemAudio->attach(); }, n); }},
        {"The temporary-file sweep", [](const AppContext& c, int n) { repeat([&] {
             EXPECT_EQ(c.temporaryFiles->sweep(0.0), 0);
         }, n); }},
        {"The transcript library", [](const AppContext& c, int n) { repeat([&] {
             EXPECT_TRUE(c.history->items().isEmpty());
         }, n); }},
        {"Transcription", [](const AppContext& c, int n) { repeat([&] {
             bool done = false;
             c.transcription->prepareSpeechModel([&] { done = true; });
             EXPECT_TRUE(done) << "no model to wait for";
         }, n); }},
        {"The Qwen voice", [](const AppContext& c, int n) { repeat([&] {
             EXPECT_EQ(c.voice->canonicalSpeakerName(QStringLiteral(" serena ")), u" serena ");
             EXPECT_FALSE(c.voice->hasUsableVoiceReference(true));
             std::optional<bool> ready;
             c.voice->modelReady(true, [&](bool r) { ready = r; });
             EXPECT_EQ(ready, false);
             c.voice->reapplyPreference();
         }, n); }},
        {"The voice trigger", [](const AppContext& c, int n) { repeat([&] {
             c.voiceTrigger->attach(); c.voiceTrigger->start();
         }, n); }},
    };
    return cases;
}

QString missingLine(const char* feature)
{
    return QString::fromUtf8(feature) + QStringLiteral(" is not part of this build.");
}

TEST(NullRoles, EachLogsOnceAcrossManyCallsAndGivesTheHarmlessAnswer)
{
    const AppContext context;
    for (const NullCase& c : nullCases())
        c.exercise(context, 5);
    const QString log = test::loggedLines();
    for (const NullCase& c : nullCases())
        EXPECT_EQ(log.count(QStringLiteral("[app] ") + missingLine(c.feature)), 1) << c.feature;
}

TEST(NullRoles, EveryRoleOfANewContextIsANullObjectThatNamesItsFeature)
{
    const AppContext context;
    const QList<const FeatureRole*> roles{
        context.adaptiveSetup.get(), context.askBar.get(),        context.assistantTools.get(), context.crashReporting.get(),
        context.dictation.get(),     context.fastSpeech.get(),     context.helpWindow.get(),
        context.languageModel.get(), context.listening.get(),      context.liveCaptions.get(),
        context.mediaKeys.get(),     context.notes.get(),          context.paste.get(),
        context.phoneLink.get(),     context.productHealth.get(),  context.pressureMonitor.get(),
        context.sources.get(),       context.speechServer.get(),   context.systemAudio.get(),
        context.temporaryFiles.get(), context.history.get(),       context.transcription.get(),
        context.voice.get(),         context.voiceTrigger.get()};
    QStringList features;
    for (const FeatureRole* role : roles) {
        EXPECT_FALSE(role->isPartOfBuild());
        features << role->missingFeature();
    }
    QStringList expected;
    for (const NullCase& c : nullCases())
        expected << QString::fromUtf8(c.feature);
    features.sort();
    expected.sort();
    EXPECT_EQ(features, expected) << "one null object per role, each exercised by the table above";
    // Nothing is logged until a role is called.
    EXPECT_FALSE(test::loggedLines().contains(QStringLiteral("is not part of this build")));
}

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
