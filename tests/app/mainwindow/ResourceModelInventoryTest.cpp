// SPDX-License-Identifier: GPL-3.0-or-later
#include "LampTestSupport.h"
#include "ResourceModelInventory.h"
#include "RoleLamp.h"

#include "core/settings/SettingsKeys.h"
#include "llm/MLXEngine.h"
#include "llm/ScriptedLlmRuntime.h"
#include "support/EventLoop.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Role = AdaptiveModelRole;
using Phase = LocalCapabilityPhase;

// Checks how the inventory turns worker snapshots, user settings and the language engine into one
// line of state text per model role. The helpers build snapshots by hand; a test sends them
// through a LatestValueChannel and must pump the event loop before the lines show them. A changed
// setting, by contrast, is expected in the lines at once. The settings live in the process-wide
// UserDefaults::standard(), so the tests that write a key hold a SettingsRestorer for it.
LocalWorkerSnapshot worker(const char* id, LocalCapability capability, LocalWorkerPhase phase, bool resident = false)
{
    LocalWorkerSnapshot snapshot;
    snapshot.id = id;
    snapshot.capability = capability;
    snapshot.phase = phase;
    snapshot.isResident = resident;
    return snapshot;
}

// Plenty of memory; the workers' phases decide their capabilities.
LocalResourceSnapshot snapshotOf(std::vector<LocalWorkerSnapshot> workers)
{
    LocalResourceSnapshot snapshot;
    snapshot.budget = {1ull << 40, 1ull << 40};
    snapshot.workers = std::move(workers);
    return snapshot;
}

// Reduces the lines to their roles in listed order, so one comparison checks both which roles are
// present and their sequence.
std::vector<Role> rolesOf(const std::vector<AssistantModelInventory::RoleLine>& lines)
{
    std::vector<Role> roles;
    for (const auto& line : lines)
        roles.push_back(line.role);
    return roles;
}

TEST(ResourceModelInventory, EveryCapabilityPhaseReadsAsTheLampItStandsFor)
{
    const struct {
        // An empty phase stands for a capability that no worker reports; it still has a text of
        // its own, and that text must read as ready.
        std::optional<Phase> phase;
        SystemLamp lamp;
    } cases[] = {
        {std::nullopt, SystemLamp::ready},          {Phase::notReady, SystemLamp::ready},
        {Phase::ready, SystemLamp::ready},          {Phase::working, SystemLamp::ready},
        {Phase::pausedForSystem, SystemLamp::ready}, {Phase::preparing, SystemLamp::preparing},
        {Phase::waiting, SystemLamp::preparing},    {Phase::needsMemory, SystemLamp::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase ? rawValue(*c.phase).toStdString() : "no worker");
        // Goes through the text on purpose: stateText writes it and lampForStateText reads it by
        // keyword, so rewording one without the other breaks a row here.
        EXPECT_EQ(lampForStateText(ResourceModelInventory::stateText(c.phase)), c.lamp);
    }
}

TEST(ResourceModelInventory, TheLanguageModelLineIsListedOnlyWhileTheAssistantIsOn)
{
    test::SettingsRestorer restore({SettingsKeys::assistantEnabled.name(), SettingsKeys::builtinLLMModelRaw.name()});
    UserDefaults& defaults = UserDefaults::standard();
    ResourceModelInventory inventory(std::make_shared<LatestValueChannel<LocalResourceSnapshot>>(), defaults);
    QSignalSpy changed(&inventory, &AssistantModelInventory::changed);
    // The stored name is not echoed back: with this value in the settings, the language-model line
    // is expected to show gemma4-e4b-4bit as active.
    defaults.setString(SettingsKeys::builtinLLMModelRaw.name(), u"qwen3.5-4b-4bit"_qs);

    auto lines = inventory.roleLines();
    EXPECT_EQ(rolesOf(lines), (std::vector{Role::speechRecognition, Role::languageModel, Role::textToSpeech}));
    EXPECT_EQ(lines[0].active, u"whisper"_qs);
    EXPECT_EQ(lines[1].active, u"gemma4-e4b-4bit"_qs);
    EXPECT_EQ(lines[2].active, u"system"_qs);

    // Switching the assistant off must emit changed exactly once and without pumping. The middle
    // line then drops out, so text to speech moves from index 2 to index 1.
    const int before = changed.count();
    defaults.setBoolean(SettingsKeys::assistantEnabled.name(), false);
    EXPECT_EQ(changed.count(), before + 1);
    EXPECT_EQ(rolesOf(inventory.roleLines()), (std::vector{Role::speechRecognition, Role::textToSpeech}));
}

TEST(ResourceModelInventory, SnapshotsReachTheMainThreadNewestFirstAndMapTheirCapabilities)
{
    auto channel = std::make_shared<LatestValueChannel<LocalResourceSnapshot>>();
    ResourceModelInventory inventory(channel, UserDefaults::standard());
    QSignalSpy changed(&inventory, &AssistantModelInventory::changed);

    const auto speech = [](LocalWorkerPhase phase) {
        return snapshotOf({worker("speech.universal", LocalCapability::speech, phase)});
    };
    // The three snapshots go out with no event loop turn between them, so a later one can replace
    // an earlier one before the main thread has read it.
    channel->send(speech(LocalWorkerPhase::reserving));
    channel->send(speech(LocalWorkerPhase::working));
    channel->send(snapshotOf({
        worker("speech.universal", LocalCapability::speech, LocalWorkerPhase::waitingForCompute),
        worker("llm.builtin", LocalCapability::localAI, LocalWorkerPhase::ready, true),
        worker("voice.supertonic", LocalCapability::voice, LocalWorkerPhase::registered),
        worker("search.embeddings", LocalCapability::search, LocalWorkerPhase::reserving),
    }));
    // Only the third snapshot has a localAI worker that is ready, so this condition cannot be met
    // by the two speech-only ones. The size is tested first because lines[1] would be out of range
    // on a shorter list.
    const auto latestShown = [&] {
        const auto lines = inventory.roleLines();
        return lines.size() == 3 && lines[1].state == u"ready"_qs;
    };
    ASSERT_TRUE(QM_PUMP_UNTIL(latestShown()));
    // Only the newest snapshot counts: at most one earlier one slipped through.
    EXPECT_LE(changed.count(), 2);
    const auto lines = inventory.roleLines();
    // waitingForCompute reads as waiting, and a worker that is merely registered reads as not
    // ready. The search worker adds no line, since the list still has three.
    EXPECT_EQ(lines[0].state, ResourceModelInventory::stateText(Phase::waiting));
    EXPECT_EQ(lines[2].state, ResourceModelInventory::stateText(Phase::notReady));

    // Too little memory for what is resident.
    LocalResourceSnapshot crowded = snapshotOf({worker("llm.builtin", LocalCapability::localAI, LocalWorkerPhase::ready, true)});
    crowded.budget = {1, 1};
    // The worker itself says ready, but 2 resident bytes exceed the budget of 1, and the shortage
    // wins: the line must read as needing memory.
    crowded.residentUnifiedBytes = 2;
    channel->send(crowded);
    ASSERT_TRUE(QM_PUMP_UNTIL(inventory.roleLines()[1].state == ResourceModelInventory::stateText(Phase::needsMemory)));
    // The crowded snapshot has no speech worker, so the earlier waiting text must be gone: a
    // snapshot replaces the one before it and is not merged into it.
    EXPECT_EQ(inventory.roleLines()[0].state, ResourceModelInventory::stateText(std::nullopt));
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// The language-model line reads the engine: its download, its load, and the
// model it holds when that is the selected one.
TEST(ResourceModelInventory, TheLanguageModelLineReadsTheEngine)
{
    test::SettingsRestorer restore({SettingsKeys::assistantEnabled.name(), SettingsKeys::builtinLLMModelRaw.name()});
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBoolean(SettingsKeys::assistantEnabled.name(), true);
    defaults.setString(SettingsKeys::builtinLLMModelRaw.name(), u"gemma4-e2b-4bit"_qs);

    // The engine's callbacks hold these flags by reference, so they are declared before the engine
    // and outlive it. They are atomic because the download runs on another thread while this one
    // pumps events.
    std::atomic<bool> releaseDownload{false};
    std::atomic<bool> downloading{false};
    std::atomic<bool> installed{false};
    MLXEngineDependencies deps;
    deps.runtime = std::make_shared<test::ScriptedLlmRuntime>();
    deps.limits = [] { return ResourceLimits{32ull << 30}; };
    // The installed flag stays false throughout, so no file is reported and prepareModel has to go
    // through the download callback.
    deps.installedFile = [&](const LanguageModelPack& pack) {
        return installed ? std::optional(u"/models/"_qs + pack.fileName) : std::nullopt;
    };
    deps.download = [&](const LanguageModelPack& pack, std::function<void(double)> progress, std::stop_token) {
        progress(0.5);
        downloading = true;
        // Holds the download open until the test lets it go, which keeps the downloading state
        // visible for as long as the checks need it.
        while (!releaseDownload)
            std::this_thread::yield();
        return u"/models/"_qs + pack.fileName;
    };
    MLXEngine engine(std::move(deps));
    // The inventory is given a plain pointer to the engine; being declared after it, the inventory
    // is destroyed first.
    ResourceModelInventory inventory(std::make_shared<LatestValueChannel<LocalResourceSnapshot>>(), defaults, &engine);
    QSignalSpy changed(&inventory, &AssistantModelInventory::changed);
    const auto languageLine = [&] { return inventory.roleLines().at(1).state; };
    EXPECT_EQ(languageLine(), u"loads on first use"_qs);
    EXPECT_FALSE(inventory.isLanguageModelDownloading());

    QFuture<void> prepared = engine.prepareModel(BuiltinModel::gemma4E2B4Bit);
    // Both halves are needed: the flag shows that the callback has been entered, the inventory
    // that the news has reached its line.
    ASSERT_TRUE(QM_PUMP_UNTIL(downloading && inventory.isLanguageModelDownloading()));
    EXPECT_EQ(languageLine(), u"downloading"_qs);
    EXPECT_GT(changed.count(), 0);
    releaseDownload = true;
    ASSERT_TRUE(QM_PUMP_UNTIL(prepared.isFinished()));
    // The future can finish while updates are still queued for the main thread, so they are
    // delivered before the line is read.
    test::drainMainThread();
    EXPECT_FALSE(inventory.isLanguageModelDownloading());
    EXPECT_EQ(languageLine(), u"loaded in memory"_qs);
    EXPECT_EQ(lampForStateText(languageLine()), SystemLamp::ready);

    // Another selection is not the loaded model.
    defaults.setString(SettingsKeys::builtinLLMModelRaw.name(), u"gemma4-e4b-4bit"_qs);
    // The engine still holds gemma4-e2b-4bit, but the line describes the selected gemma4-e4b-4bit,
    // which has yet to be loaded.
    EXPECT_EQ(languageLine(), u"loads on first use"_qs);
    // The shutdown is awaited while the flags and the inventory still exist.
    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(QM_PUMP_UNTIL(drained.isFinished()));
}

} // namespace
} // namespace qm
