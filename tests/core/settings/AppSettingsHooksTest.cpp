/*
 * Checks that the settings store drives the Ask bar, the media key and the speech and language
 * models through the callbacks in AppSettingsHooks, and that it copes when none are given. The
 * tests start a store from a SettingsFixture, change a setting or apply a role decision, and
 * compare what the callbacks recorded with the expected calls. The callbacks refer to local
 * variables of the test, so these are declared before the store and outlive it. They read those
 * variables when called, which lets a test set the state after start().
 */
#include "SettingsTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::SettingsFixture;

// Stand-ins for the Ask bar, the media-pause state and the language-model
// engine that record every call in order.
struct AskBarWorld {
    // Written back by setAskBarInstalled, so a later switch sees the state that the earlier one
    // left.
    bool installed = false;
    bool pausedMedia = false;
    // The answer of postMediaPlayPauseKey. The press is recorded either way, so a case with false
    // shows what the store does after a press that could not be made.
    bool pressCanBeCreated = true;
    QStringList calls;

    // The lambdas hold a pointer to this object, so it must stay in place as long as a store uses
    // its hooks. Only actions are recorded: the two queries, isAskBarInstalled and
    // askBarPausedMedia, leave nothing in calls, so the tests do not fix how often the store asks.
    AppSettingsHooks hooks()
    {
        AppSettingsHooks h;
        h.isAskBarInstalled = [this] { return installed; };
        h.setAskBarInstalled = [this](bool value) {
            installed = value;
            calls << (value ? "install" : "uninstall");
        };
        h.reloadAskBarHotkey = [this] { calls << "reloadHotkey"; };
        h.unregisterAskBarHotkey = [this] { calls << "unregisterHotkey"; };
        h.closeAskBarPanel = [this] { calls << "closePanel"; };
        h.resetAskBarViewModel = [this] { calls << "resetViewModel"; };
        h.askBarPausedMedia = [this] { return pausedMedia; };
        h.setAskBarPausedMedia = [this](bool value) {
            pausedMedia = value;
            calls << (value ? "markPaused" : "clearPaused");
        };
        h.postMediaPlayPauseKey = [this] {
            calls << "playPauseKey";
            return pressCanBeCreated;
        };
        h.unloadLanguageModel = [this] { calls << "unloadModel"; };
        return h;
    }
};

TEST(AppSettingsHooks, TheAssistantSwitch)
{
    // The lists are complete and ordered. Media is resumed only if the bar was installed and had
    // paused it, and the paused flag is cleared even when the key press fails. Switching on a bar
    // that is already installed must call nothing.
    const struct {
        const char* name;
        bool enable;
        bool installed;
        bool pausedMedia;
        bool pressCanBeCreated;
        QStringList calls;
        bool pausedAfter;
    } cases[] = {
        {"on, not installed", true, false, false, true, {"install", "reloadHotkey"}, false},
        {"on, installed already", true, true, false, true, {}, false},
        {"off, installed, media paused", false, true, true, true,
         {"uninstall", "unregisterHotkey", "closePanel", "resetViewModel", "playPauseKey", "clearPaused", "unloadModel"},
         false},
        {"off, installed, media paused, no key event", false, true, true, false,
         {"uninstall", "unregisterHotkey", "closePanel", "resetViewModel", "playPauseKey", "clearPaused", "unloadModel"},
         false},
        {"off, installed, media playing", false, true, false, true,
         {"uninstall", "unregisterHotkey", "closePanel", "resetViewModel", "unloadModel"}, false},
        // Not installed: the model is still unloaded and the media state left alone.
        {"off, not installed", false, false, true, true, {"unloadModel"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        AskBarWorld world;
        auto settings = f.start(world.hooks());
        // The state is set after start() and calls is not cleared, so the comparison below also
        // requires that starting the store records nothing.
        world.installed = c.installed;
        world.pausedMedia = c.pausedMedia;
        world.pressCanBeCreated = c.pressCanBeCreated;
        settings->setAssistantEnabled(c.enable);
        EXPECT_EQ(world.calls, c.calls);
        EXPECT_EQ(world.pausedMedia, c.pausedAfter);
        // The switch is stored in each case, even when the bar already had the wanted state.
        EXPECT_EQ(f.raw("assistant.enabled"), QJsonValue(c.enable));
    }
}

TEST(AppSettingsHooks, APropertyWriteAndARestoreBothApplyTheSwitch)
{
    SettingsFixture f;
    AskBarWorld world;
    auto settings = f.start(world.hooks());
    world.installed = true;
    // setProperty() returns true only for a declared property, so a misspelt name stops the test
    // here. No media is paused, hence no playPauseKey or clearPaused in the list.
    ASSERT_TRUE(settings->setProperty("assistantEnabled", false));
    EXPECT_EQ(world.calls, QStringList({"uninstall", "unregisterHotkey", "closePanel", "resetViewModel", "unloadModel"}));

    world.calls.clear();
    AdaptiveSetupSettingsState state = settings->captureAdaptiveSettingsState();
    // The captured state holds false from the write above. The uninstall has also reset
    // world.installed, so restoring true is a real change and installs again.
    state.assistantEnabled = true;
    settings->restoreAdaptiveSettingsState(state);
    EXPECT_EQ(world.calls, QStringList({"install", "reloadHotkey"}));
}

TEST(AppSettingsHooks, TheStoreWorksWithoutHooks)
{
    SettingsFixture f;
    auto settings = f.start();
    settings->setAssistantEnabled(false);
    settings->setAssistantEnabled(true);
    f.defaults.setString(QStringLiteral("speech.qwen.voice"), QStringLiteral(" anna "));
    EXPECT_EQ(settings->qwenVoiceName(), u" anna ");
    settings->applyEngineForRole(QStringLiteral("gemma4-e4b-4bit"), AdaptiveModelRole::languageModel);
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-e2b-4bit") << "without the engine's list nothing is trusted";
    // Empty until the callback runs. An empty optional is not equal to false, so the last check
    // proves both the answer and that it came before the call returned.
    std::optional<bool> ready;
    f.defaults.setBoolean(QStringLiteral("speech.qwen.enabled"), true);
    reapplyQwenVoicePreference(*settings, [&](bool r) { ready = r; });
    EXPECT_EQ(ready, false);
}

TEST(AppSettingsHooks, TheLanguageModelRoleTrustsOnlyTheEnginesBuiltinModels)
{
    SettingsFixture f;
    QStringList asked;
    AppSettingsHooks hooks;
    hooks.isBuiltinLanguageModel = [&](const QString& id) {
        asked << id;
        return id == u"gemma4-e4b-4bit";
    };
    auto settings = f.start(hooks);
    // Both values differ from their defaults, so it shows that a refused model leaves the engine
    // alone, while the accepted one moves it from other to builtin and empties the Ollama model.
    settings->setAskEngineRaw(QStringLiteral("other"));
    settings->setOllamaModelRaw(QStringLiteral("m"));

    settings->applyEngineForRole(QStringLiteral("llama-70b"), AdaptiveModelRole::languageModel);
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-e2b-4bit");
    EXPECT_EQ(settings->askEngineRaw(), u"other");
    settings->applyEngineForRole(QString(), AdaptiveModelRole::languageModel);
    settings->applyEngineForRole(QStringLiteral("gemma4-e4b-4bit"), AdaptiveModelRole::languageModel);
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-e4b-4bit");
    EXPECT_EQ(settings->askEngineRaw(), u"builtin");
    EXPECT_EQ(f.raw("engine.ollamaModel"), QJsonValue(QString()));
    EXPECT_EQ(asked, QStringList({"llama-70b", "gemma4-e4b-4bit"})) << "empty text is never asked about";
}

TEST(AppSettingsHooks, QwenVoiceReadinessAsksForTheRightModel)
{
    // The cloned model is asked for only with both consent and a usable reference; if either is
    // missing, the preset model is asked for. With the pack off the answer is false although the
    // server would say yes.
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
        std::optional<bool> askedCloned;
        // Empty if the reference check is not called. A call that passes on a missing consent
        // fails the test.
        std::optional<bool> consentPassed;
        AppSettingsHooks hooks;
        hooks.hasUsableVoiceReference = [&](bool consent) {
            consentPassed = consent;
            return c.hasReference;
        };
        hooks.qwenVoiceModelReady = [&](bool cloned, std::function<void(bool)> done) {
            askedCloned = cloned;
            done(c.serverReady);
        };
        auto settings = f.start(hooks);
        settings->setQwenSpeechPackEnabled(c.packEnabled);
        settings->setQwenVoiceCloneConsent(c.consent);
        std::optional<bool> result;
        reapplyQwenVoicePreference(*settings, [&](bool ready) { result = ready; });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(askedCloned, c.askedCloned);
        if (consentPassed) {
            EXPECT_TRUE(*consentPassed);
        }
    }
}

TEST(AppSettingsHooks, ReturningTheVoiceToTheRecommendationChecksTheQwenVoiceLater)
{
    SettingsFixture f;
    int asked = 0;
    AppSettingsHooks hooks;
    // Answers at once, so the delay seen below comes from the store and not from the check.
    hooks.qwenVoiceModelReady = [&](bool, std::function<void(bool)> done) {
        ++asked;
        done(true);
    };
    auto settings = f.start(hooks);
    settings->setAdaptiveSetupSchemaVersion(7);
    settings->setQwenSpeechPackEnabled(true);
    settings->setAdaptiveTTSManualOverride(true);

    AdaptiveSetupPlanSettings plan;
    plan.textToSpeechValue = QStringLiteral("supertonic");
    // The planned engine takes effect immediately, while the readiness check waits for the event
    // loop. Once processEvents() runs it, the positive answer replaces supertonic with qwen3tts,
    // both as the engine and as the preferred model.
    settings->applyDecision(AdaptiveModelRole::textToSpeech, plan);
    EXPECT_EQ(settings->ttsEngineRaw(), u"supertonic");
    EXPECT_EQ(asked, 0) << "not waited for";
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(settings->ttsEngineRaw(), u"qwen3tts");
    EXPECT_EQ(settings->adaptivePreferredTTSModelRaw(), u"qwen3tts");

    // The other roles start no such check.
    settings->applyDecision(AdaptiveModelRole::speechRecognition, plan);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace qm
