// SPDX-License-Identifier: GPL-3.0-or-later
#include "LampTestSupport.h"
#include "RoleLamp.h"

#include "assistant/inventory/LiveModelInventory.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXEngine.h"
#include "llm/ScriptedLlmRuntime.h"
#include "support/EventLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qm {
namespace {

using Role = AdaptiveModelRole;

// Every state the inventory writes lights the lamp it stands for.
TEST(LiveModelInventoryLamps, EveryStateWordReadsAsItsLamp)
{
    const struct {
        const char* state;
        SystemLamp lamp;
    } cases[] = {
        {"installation check in progress", SystemLamp::preparing},
        {"installed, loads on first use", SystemLamp::ready},
        {"installed, loads on first Ask", SystemLamp::ready},
        {"not loaded yet (loads on first use)", SystemLamp::ready},
        {"loaded, ready", SystemLamp::ready},
        {"loaded in memory", SystemLamp::ready},
        {"loaded", SystemLamp::ready},
        {"system-managed, always available", SystemLamp::ready},
        {"always available", SystemLamp::ready},
        {"ready locally", SystemLamp::ready},
        {"preparing", SystemLamp::preparing},
        {"not installed", SystemLamp::failed},
        {"NOT installed — downloads on first use", SystemLamp::failed},
        {"NOT installed — the first job downloads it (Settings → Models & Quality)", SystemLamp::failed},
        {"NOT installed — downloads only after explicit setup", SystemLamp::failed},
        {"error: the voice pack is damaged", SystemLamp::failed},
        {"needs attention", SystemLamp::failed},
        {"not in use", SystemLamp::failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lampForStateText(QString::fromUtf8(c.state)), c.lamp) << c.state;
}

// The language-model line reads the engine afresh: its download, and the
// model it holds once loaded; a settings change is announced.
TEST(LiveModelInventoryLamps, TheLanguageModelLineReadsTheEngineAndTheSettings)
{
    test::SettingsRestorer restore({SettingsKeys::assistantEnabled.name(), SettingsKeys::builtinLLMModelRaw.name()});
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBoolean(SettingsKeys::assistantEnabled.name(), true);
    defaults.setString(SettingsKeys::builtinLLMModelRaw.name(), u"gemma4-e2b-4bit"_qs);

    std::atomic<bool> releaseDownload{false};
    std::atomic<bool> downloading{false};
    MLXEngineDependencies deps;
    deps.runtime = std::make_shared<test::ScriptedLlmRuntime>();
    deps.limits = [] { return ResourceLimits{32ull << 30}; };
    deps.installedFile = [](const LanguageModelPack&) { return std::optional<QString>(); };
    deps.download = [&](const LanguageModelPack& pack, std::function<void(double)> progress, std::stop_token) {
        progress(0.5);
        downloading = true;
        while (!releaseDownload)
            std::this_thread::yield();
        return u"/models/"_qs + pack.fileName;
    };
    MLXEngine engine(std::move(deps));
    LiveModelInventory::Sources sources;
    sources.engine = &engine;
    LiveModelInventory inventory(sources, defaults);
    QSignalSpy changed(&inventory, &AssistantModelInventory::changed);
    const auto languageLine = [&] { return inventory.roleLines().at(1); };
    EXPECT_EQ(languageLine().role, Role::languageModel);
    EXPECT_EQ(languageLine().state, u"installation check in progress"_qs);
    EXPECT_FALSE(inventory.isLanguageModelDownloading());

    QFuture<void> prepared = engine.prepareModel(BuiltinModel::gemma4E2B4Bit);
    // The engine's state turns before its change notice reaches the main
    // thread, so the wait covers both: a notice that never comes fails here.
    ASSERT_TRUE(QM_PUMP_UNTIL(downloading && inventory.isLanguageModelDownloading() && changed.count() > 0));
    releaseDownload = true;
    ASSERT_TRUE(QM_PUMP_UNTIL(prepared.isFinished()));
    test::drainMainThread();
    EXPECT_FALSE(inventory.isLanguageModelDownloading());
    EXPECT_EQ(languageLine().state, u"loaded in memory"_qs);
    EXPECT_EQ(lampForStateText(languageLine().state), SystemLamp::ready);

    const int before = changed.count();
    defaults.setBoolean(SettingsKeys::assistantEnabled.name(), false);
    ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() > before));
    const auto lines = inventory.roleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].role, Role::speechRecognition);
    EXPECT_EQ(lines[1].role, Role::textToSpeech);
    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(QM_PUMP_UNTIL(drained.isFinished()));
}

} // namespace
} // namespace qm
