// SPDX-License-Identifier: GPL-3.0-or-later
// The chat's agent as the application wires it tells the model which models
// this computer has: every step's system prompt ends with the inventory's
// block, in the form the names setting asks for, with the stored autonomy.
#include "assistant/AgentHarness.h"
#include "assistant/chat/AssistantChatWiring.h"
#include "assistant/inventory/LiveModelInventory.h"
#include "core/settings/SettingsKeys.h"
#include "llm/BuiltinModel.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionStatus.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Wires the chat agent to a live model inventory, runs one turn against a scripted engine and
// reads back the instructions the engine was given. The settings live in the shared UserDefaults,
// so the fixture writes its starting values before each test, and systemPrompt writes the two that
// vary just before the turn. The text here is how the agent's rules end: the inventory block must
// follow it directly, and without an inventory it must end the prompt itself.
const QString rulesEnd = u"never claim a model is running.\n\n"_qs;

// A small model that is loaded and ready, which the detailed block tells as "Whisper small —
// loaded, ready".
TranscriptionState whisperLoaded()
{
    TranscriptionState state;
    state.currentModel = u"small"_qs;
    state.whisperReady = true;
    return state;
}

class ChatAgentInventory : public ::testing::Test {
protected:
    // The body runs after the members are built, so the inventory and the dependencies exist
    // before these settings are written. The tests therefore rely on the settings being read when
    // the turn runs, not at construction.
    ChatAgentInventory()
    {
        UserDefaults& defaults = UserDefaults::standard();
        SettingsKeys::uiLanguageRaw.write(defaults, u"en"_qs);
        SettingsKeys::assistantEnabled.write(defaults, true);
        SettingsKeys::builtinLLMModelRaw.write(defaults, BuiltinModels::id(languageModel));
        SettingsKeys::autoRouteRussianToGigaAM.write(defaults, false);
        SettingsKeys::ttsEngineRaw.write(defaults, u"system"_qs);
        // Set here and not in the initialiser of deps, because log is declared after deps and does
        // not exist yet at that point.
        deps.actionLog = &log;
        request.conversation.id = QUuid::createUuid();
        test::askInChat(host, request, u"Which speech model do I have?"_qs);
    }

    // The system prompt of the turn's only step, one direct answer.
    QString systemPrompt(bool showNames, const QString& autonomy)
    {
        SettingsKeys::showModelNames.write(UserDefaults::standard(), showNames);
        SettingsKeys::assistantAutonomyRaw.write(UserDefaults::standard(), autonomy);
        // The requests of an earlier call are dropped, so that the size check below counts this
        // turn alone.
        engine.requests.clear();
        engine.replies = {u"You have a local speech model."_qs};
        const test::TurnOutcome outcome = test::runTurn(host, deps, request);
        EXPECT_TRUE(outcome.result);
        // More or fewer steps than one give an empty string, which fails the callers' comparisons
        // without reading the front of an empty list.
        return engine.requests.size() == 1 ? engine.requests.front().instructions : QString();
    }

    // Taken from the list of models, so the expected text follows whichever model comes first
    // there.
    const BuiltinModel languageModel = BuiltinModels::allCases().front();
    QTemporaryDir home;
    test::FakeAgentHost host;
    test::ScriptedGenerations engine;
    // Must stay above the inventory, which is given its address.
    TranscriptionStatus status{whisperLoaded()};
    test::FakeTranscriptionControl transcription;
    LiveModelInventory inventory{LiveModelInventory::Sources{.transcription = &status}, UserDefaults::standard()};
    // Needs the engine and the inventory above it, so the order of these members matters.
    AssistantAgent::Dependencies deps = chatAgentDependencies(engine.generate(), nullptr, &inventory);
    AssistantActionLog log{home.filePath(u"actions"_qs)};
    AssistantAgent::Request request;
};

// Each case writes both settings, runs a turn and compares the whole tail of the prompt, so an
// extra line, a missing line or a changed order fails.
TEST_F(ChatAgentInventory, TheStepPromptEndsWithTheBlockInEitherFormWithTheStoredAutonomy)
{
    // With a service on the request, the speech line comes from status, which says small is
    // loaded. Left unset, the stored model setting is told instead, as the next test shows.
    request.services.transcription = &transcription;
    // The inventory is given a transcription source alone, so the hardware line says unknown in
    // both forms.
    const QString hardware = u"- Hardware: unknown (hardware scan unavailable)"_qs;
    const QString detailed = QStringList{u"Models on this computer (verified now):"_qs, hardware,
                                         u"- Speech recognition: Whisper small — loaded, ready"_qs,
                                         u"- Language model (you): "_qs
                                             + BuiltinModels::displayName(languageModel)
                                             + u" — installation check in progress"_qs,
                                         u"- Voice: System voice (espeak-ng) — always available"_qs}
                                 .join(u'\n');
    // The same facts in the same order as above, with engine and model names replaced by what they
    // can do.
    const QString capability =
        QStringList{u"Local capabilities on this computer (verified now):"_qs, hardware,
                    u"- Speech recognition: Local speech recognition — ready locally"_qs,
                    u"- Language model (you): Local AI — checking installation"_qs,
                    u"- Voice: Offline voice — ready locally"_qs}
            .join(u'\n');
    // Expected just where names are hidden, and after the autonomy line, so in that form it is the
    // last text of the prompt.
    const QString rule = u"\nPresentation rule: exact engine, vendor, repository and model names are internal. Never "
                         u"name or quote them in answers; describe only capability and quality. The user can enable "
                         u"exact model names in Models & Quality."_qs;
    struct Case {
        bool showNames;
        QString stored;
        QString block;
    };
    const Case cases[] = {
        {true, u"ask"_qs, detailed + u"\n- Assistant autonomy: ask"_qs},
        {true, u"auto"_qs, detailed + u"\n- Assistant autonomy: auto"_qs},
        {false, u"ask"_qs, capability + u"\n- Assistant autonomy: ask"_qs + rule},
        {false, u"plan"_qs, capability + u"\n- Assistant autonomy: plan"_qs + rule},
        // A value this version does not know is told as the default level.
        {false, u"always"_qs, capability + u"\n- Assistant autonomy: plan"_qs + rule},
        {true, QString(), detailed + u"\n- Assistant autonomy: plan"_qs},
    };
    for (const Case& c : cases) {
        const QString prompt = systemPrompt(c.showNames, c.stored);
        // Matching the end of the rules together with the block also proves that nothing stands
        // between them and nothing follows.
        EXPECT_TRUE(prompt.endsWith(rulesEnd + c.block))
            << c.stored.toStdString() << " names " << c.showNames << ":\n"
            << prompt.right(c.block.size() + 40).toStdString();
    }
}

// status still reports small as loaded, but the request names no service, so the prompt must tell
// the stored choice, base, as not loaded yet.
TEST_F(ChatAgentInventory, ARequestWithoutATranscriptionServiceReadsNone)
{
    SettingsKeys::whisperModelRaw.write(UserDefaults::standard(), u"base"_qs);
    const QString prompt = systemPrompt(true, u"plan"_qs);
    // The newlines at both ends make this match a whole line and not part of a longer one.
    EXPECT_TRUE(prompt.contains(u"\n- Speech recognition: Whisper base — not loaded yet (loads on first use)\n"_qs))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(u"\n- Assistant autonomy: plan"_qs));
}

TEST_F(ChatAgentInventory, WithoutAnInventoryTheRulesEndThePrompt)
{
    deps = chatAgentDependencies(engine.generate(), nullptr, nullptr);
    // The assignment above replaced the whole structure, including the log pointer the constructor
    // had set.
    deps.actionLog = &log;
    EXPECT_TRUE(systemPrompt(true, u"ask"_qs).endsWith(rulesEnd));
}

} // namespace
} // namespace qm
