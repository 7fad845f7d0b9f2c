// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestSupport.h"
#include "core/AppContext.h"
#include "core/CoreWiring.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAskBarControl.h"
#include "support/fakes/FakeLanguageModelControl.h"
#include "support/fakes/FakeMediaKeyControl.h"
#include "support/fakes/FakeVoiceControl.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::SettingsFixture;

// Fakes of the Ask bar, the media keys and the language-model engine that
// record every call in one journal.
struct AskBarWorld {
    // One list shared by the three fakes, so that the order of calls can be checked across them,
    // such as resuming the media before unloading the model. It is declared first because members
    // are initialised in order and the fakes below are built from it.
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    std::shared_ptr<test::FakeAskBarControl> askBar = std::make_shared<test::FakeAskBarControl>(journal);
    std::shared_ptr<test::FakeMediaKeyControl> mediaKeys = std::make_shared<test::FakeMediaKeyControl>(journal);
    std::shared_ptr<test::FakeLanguageModelControl> languageModel =
        std::make_shared<test::FakeLanguageModelControl>(journal);

    // The roles refer to the same fakes that the world holds, so a test can still change their
    // state and read the journal after the store has started.
    AppSettingsRoles roles() const
    {
        AppSettingsRoles r;
        r.askBar = askBar;
        r.mediaKeys = mediaKeys;
        r.languageModel = languageModel;
        return r;
    }
    // The bar writes to the shared journal, so this returns the calls of the media keys and the
    // language model as well.
    QStringList calls() const { return askBar->calls(); }
};

TEST(AppSettingsRoles, TheAssistantSwitch)
{
    // The entries are compared as whole texts, including the argument, so setInstalled(true) and
    // setInstalled(false) are different calls.
    const QString install = QStringLiteral("askBar.setInstalled(true)");
    const QString uninstall = QStringLiteral("askBar.setInstalled(false)");
    const QString reloadHotkey = QStringLiteral("askBar.reloadHotkey");
    const QString unregisterHotkey = QStringLiteral("askBar.unregisterHotkey");
    const QString closePanel = QStringLiteral("askBar.closePanel");
    const QString resetViewModel = QStringLiteral("askBar.resetViewModel");
    const QString resumePaused = QStringLiteral("mediaKeys.resumePaused");
    const QString clearPaused = QStringLiteral("askBar.setPausedMedia(false)");
    const QString unloadModel = QStringLiteral("languageModel.unload");
    // Each list is the complete journal in order. resumePaused and the clearing of the paused flag
    // appear only when the bar is installed and has paused media. Unloading the model ends each
    // switch-off, while switching on an installed bar leaves the journal empty.
    const struct {
        const char* name;
        bool enable;
        bool installed;
        bool pausedMedia;
        QStringList calls;
        bool pausedAfter;
    } cases[] = {
        {"on, not installed", true, false, false, {install, reloadHotkey}, false},
        {"on, installed already", true, true, false, {}, false},
        {"off, installed, media paused", false, true, true,
         {uninstall, unregisterHotkey, closePanel, resetViewModel, resumePaused, clearPaused, unloadModel}, false},
        {"off, installed, media playing", false, true, false,
         {uninstall, unregisterHotkey, closePanel, resetViewModel, unloadModel}, false},
        // Not installed: the model is still unloaded and the media state left alone.
        {"off, not installed", false, false, true, {unloadModel}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        AskBarWorld world;
        auto settings = f.start(world.roles());
        // The state is set through plain fields after start(). clearCalls() then drops whatever
        // starting the store may have recorded, so the journal holds the calls of the switch
        // alone.
        world.askBar->installed = c.installed;
        world.askBar->mediaPaused = c.pausedMedia;
        world.askBar->clearCalls();
        settings->setAssistantEnabled(c.enable);
        EXPECT_EQ(world.calls(), c.calls);
        EXPECT_EQ(world.askBar->mediaPaused, c.pausedAfter);
        // The stored value follows the switch even in the cases where the bar has nothing to do.
        EXPECT_EQ(f.raw("assistant.enabled"), QJsonValue(c.enable));
    }
}

TEST(AppSettingsRoles, APropertyWriteAndARestoreBothApplyTheSwitch)
{
    SettingsFixture f;
    AskBarWorld world;
    auto settings = f.start(world.roles());
    world.askBar->installed = true;
    world.askBar->clearCalls();
    // A write by property name must have the same effects as the setter. setProperty() returns
    // true only for a declared property, so a wrong name stops the test before the journal is
    // compared.
    ASSERT_TRUE(settings->setProperty("assistantEnabled", false));
    EXPECT_EQ(world.calls(), QStringList({"askBar.setInstalled(false)", "askBar.unregisterHotkey", "askBar.closePanel",
                                          "askBar.resetViewModel", "languageModel.unload"}));

    // Without this the switch-off entries would still be in the journal at the second comparison.
    // The captured state holds false, so it is changed to true to make the restore switch the
    // assistant on.
    world.askBar->clearCalls();
    AdaptiveSetupSettingsState state = settings->captureAdaptiveSettingsState();
    state.assistantEnabled = true;
    settings->restoreAdaptiveSettingsState(state);
    EXPECT_EQ(world.calls(), QStringList({"askBar.setInstalled(true)", "askBar.reloadHotkey"}));
}

TEST(AppSettingsRoles, TheStoreWorksWithTheNullRoles)
{
    SettingsFixture f;
    // No roles are passed, so both directions of the switch must work with nothing behind them,
    // and questions to the engine or the voice must come out as no.
    auto settings = f.start();
    settings->setAssistantEnabled(false);
    settings->setAssistantEnabled(true);
    // The spaces are there on purpose: the voice name has to come back untrimmed.
    f.defaults.setString(QStringLiteral("speech.qwen.voice"), QStringLiteral(" anna "));
    EXPECT_EQ(settings->qwenVoiceName(), u" anna ");
    settings->applyEngineForRole(QStringLiteral("gemma4-e4b-4bit"), AdaptiveModelRole::languageModel);
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-e2b-4bit") << "without the engine's list nothing is trusted";
    // Starts empty so that a callback that never ran, or ran too late, is told apart from a real
    // answer of false.
    std::optional<bool> ready;
    f.defaults.setBoolean(QStringLiteral("speech.qwen.enabled"), true);
    reapplyQwenVoicePreference(*settings, [&](bool r) { ready = r; });
    EXPECT_EQ(ready, false);
}

TEST(AppSettingsRoles, TheLanguageModelRoleTrustsOnlyTheEnginesBuiltinModels)
{
    SettingsFixture f;
    auto model = std::make_shared<test::FakeLanguageModelControl>();
    // The one name the engine accepts. The refused llama-70b must leave the default model
    // gemma4-e2b-4bit in place.
    model->builtinModels = {QStringLiteral("gemma4-e4b-4bit")};
    AppSettingsRoles roles;
    roles.languageModel = model;
    auto settings = f.start(roles);
    // Both values differ from their defaults, so a refusal can be seen to keep them and an
    // acceptance to replace them with builtin and empty text.
    settings->setAskEngineRaw(QStringLiteral("other"));
    settings->setOllamaModelRaw(QStringLiteral("m"));

    settings->applyEngineForRole(QStringLiteral("llama-70b"), AdaptiveModelRole::languageModel);
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-e2b-4bit");
    EXPECT_EQ(settings->askEngineRaw(), u"other");
    // Refused before the engine is consulted, so three calls leave only two entries in
    // askedModels.
    settings->applyEngineForRole(QString(), AdaptiveModelRole::languageModel);
    settings->applyEngineForRole(QStringLiteral("gemma4-e4b-4bit"), AdaptiveModelRole::languageModel);
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-e4b-4bit");
    EXPECT_EQ(settings->askEngineRaw(), u"builtin");
    EXPECT_EQ(f.raw("engine.ollamaModel"), QJsonValue(QString()));
    EXPECT_EQ(model->askedModels, QStringList({"llama-70b", "gemma4-e4b-4bit"})) << "empty text is never asked about";
}

TEST(AppSettingsRoles, QwenVoiceReadinessAsksForTheRightModel)
{
    // askedCloned is true only when consent and reference are both present. The row with a
    // reference but no consent and the row with consent but no reference both ask for the preset
    // model. The last row shows that a cloned voice that is not loaded gives false, with no second
    // try for the preset.
    const struct {
        const char* name;
        bool packEnabled;
        bool consent;
        bool hasReference;
        bool serverReady;
        std::optional<bool> askedCloned; // absent: the server is not asked
        bool result;
    } cases[] = {
        {"pack off", false, true, true, true, std::nullopt, false},
        {"preset voice ready", true, false, true, true, false, true},
        {"consent without a reference", true, true, false, true, false, true},
        {"cloned voice ready", true, true, true, true, true, true},
        {"cloned voice not loaded", true, true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        auto voice = std::make_shared<test::FakeVoiceControl>();
        voice->hasReference = c.hasReference;
        voice->modelIsReady = c.serverReady;
        AppSettingsRoles roles;
        roles.voice = voice;
        auto settings = f.start(roles);
        settings->setQwenSpeechPackEnabled(c.packEnabled);
        settings->setQwenVoiceCloneConsent(c.consent);
        std::optional<bool> result;
        reapplyQwenVoicePreference(*settings, [&](bool ready) { result = ready; });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(voice->askedCloned, c.askedCloned);
        // The reference check need not be called in each case, but when it is, consent must have
        // been given.
        if (voice->consentPassed) {
            EXPECT_TRUE(*voice->consentPassed);
        }
    }
}

TEST(AppSettingsRoles, ReturningTheVoiceToTheRecommendationChecksTheQwenVoiceLater)
{
    SettingsFixture f;
    auto voice = std::make_shared<test::FakeVoiceControl>();
    voice->modelIsReady = true;
    AppSettingsRoles roles;
    roles.voice = voice;
    auto settings = f.start(roles);
    settings->setAdaptiveSetupSchemaVersion(7);
    settings->setQwenSpeechPackEnabled(true);
    settings->setAdaptiveTTSManualOverride(true);

    AdaptiveSetupPlanSettings plan;
    plan.textToSpeechValue = QStringLiteral("supertonic");
    // Two steps follow from this call: supertonic is set before it returns, and the readiness
    // check is queued for the main thread. Draining that thread lets the check run and switch both
    // the engine and the preferred model to qwen3tts.
    settings->applyDecision(AdaptiveModelRole::textToSpeech, plan);
    EXPECT_EQ(settings->ttsEngineRaw(), u"supertonic");
    EXPECT_EQ(voice->readinessChecks, 0) << "not waited for";
    test::drainMainThread();
    EXPECT_EQ(voice->readinessChecks, 1);
    EXPECT_EQ(settings->ttsEngineRaw(), u"qwen3tts");
    EXPECT_EQ(settings->adaptivePreferredTTSModelRaw(), u"qwen3tts");

    // The other roles start no such check.
    settings->applyDecision(AdaptiveModelRole::speechRecognition, plan);
    test::drainMainThread();
    EXPECT_EQ(voice->readinessChecks, 1);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST(AppSettingsRoles, TheCoreWiringHandsTheSharedStoreTheContextsRolesBeforeAndAfterItsFirstUse)
{
    AppContext context;
    auto askBar = std::make_shared<test::FakeAskBarControl>();
    // Only the bar is supplied here; the context keeps its own initial values for the other roles.
    context.askBar = askBar;
    wireCore(context);
    // This covers a store created after the wiring only if nothing in the same process has called
    // shared() before. Otherwise the first wiring also has to replace the roles of an existing
    // store.
    AppSettings::shared().setAssistantEnabled(true);
    EXPECT_EQ(askBar->calls(), QStringList({"askBar.setInstalled(true)", "askBar.reloadHotkey"}));

    // A later wiring replaces the roles of the existing store.
    auto languageModel = std::make_shared<test::FakeLanguageModelControl>();
    // This fake is built without a shared journal, so calls made to the bar during the switch-off
    // do not show up in the list compared below.
    context.languageModel = languageModel;
    wireCore(context);
    // The unload can reach the new fake only if the second wireCore() changed the roles of the
    // store already in use. The shared store outlives the test and is left with the assistant off.
    AppSettings::shared().setAssistantEnabled(false);
    EXPECT_EQ(languageModel->calls(), QStringList{"languageModel.unload"});
}

} // namespace
} // namespace qm
