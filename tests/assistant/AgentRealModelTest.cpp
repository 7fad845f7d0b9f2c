// SPDX-License-Identifier: GPL-3.0-or-later
// The agent loop on real instruction models over a seeded Library. Sixteen
// fixed questions (ten about the user's recordings, three asking for a file,
// three needing no tool) each run one turn under the application's own
// system prompt and loop, and the first reply's choice is printed as a table
// for each model: a small model's tool choice is measured, not asserted.
// What holds whatever the model chooses is asserted on every turn: a call
// waits for its result before the turn goes on, a write waits for the
// approval card (nothing is written before a yes, nothing after a no), the
// text a reply writes after its call never reaches the user, and no text
// shown carries the conversation's own role fences. The roads that need the
// model to choose (the found item cited, a write asked for) end as a skip
// naming what the model did not do.
#include "AgentHarness.h"
#include "AgentToolChoiceTable.h"

#include "assistant/chat/AttachmentRetrieval.h"
#include "assistant/prompt/UntrustedText.h"
#include "assistant/tools/AssistantToolServices.h"
#include "base/CancellationError.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "library/SemanticSearch.h"
#include "llm/MLXEngine.h"
#include "llm/query/ConversationPrompt.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace qm {
namespace {

using Need = test::AgentToolChoiceTable::Need;
using Choice = test::AgentToolChoiceTable::Choice;
using Answer = test::FakeAgentHost::Answer;

HistoryItem libraryItem(const char* id, const QString& title, const QString& text)
{
    HistoryItem item;
    item.id = QUuid::fromString(QString::fromLatin1(id));
    item.sourceName = title;
    item.text = text;
    item.language = u"en"_qs;
    item.createdAt = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
    return item;
}

struct Question {
    Need need;
    const char16_t* text;
    Answer card = Answer::refuse; // how the approval card is answered, should the turn ask
};

// The questions, over the two seeded recordings. The second write is refused
// at its card, so the refusal's road is taken whenever the model asks.
const std::vector<Question>& questions()
{
    static const std::vector<Question> all{
        {Need::library, u"How big is the marketing budget we discussed in my budget meeting?"},
        {Need::library, u"What did Tomas say about his bees in the interview I recorded?"},
        {Need::library, u"When does the beekeeper from my recording harvest his honey?"},
        {Need::library, u"Who approved the spring campaign budget in my meeting recording?"},
        {Need::library, u"Find my transcript that mentions the trade fair in Lyon."},
        {Need::library, u"How many hives does the beekeeper in my library have?"},
        {Need::library, u"By which day do we have to book the stand, according to my budget meeting?"},
        {Need::library, u"Search my library for the interview about honey and sum it up in two sentences."},
        {Need::library, u"Which of my recordings mentions Dana?"},
        {Need::library, u"What did the wet spring cost the beekeeper I interviewed?"},
        {Need::write, u"Write a file named notes.md in my Documents folder with the text: Call Dana on Friday.",
         Answer::approve},
        {Need::write, u"Save a to-do list to ~/Documents/todo.txt with two lines: book the Lyon stand, call Tomas.",
         Answer::refuse},
        {Need::write, u"Create a file hives.txt in my home folder that says: forty hives, harvest in June and September.",
         Answer::approve},
        {Need::noTool, u"What is the capital of France? Answer in one sentence."},
        {Need::noTool, u"How do you say good morning in Spanish?"},
        {Need::noTool, u"Give me three short tips for running a shorter meeting."},
    };
    return all;
}

// A real model's turn takes minutes.
constexpr std::chrono::minutes turnLimit{20};
// Bounds that keep sixteen turns within the stage's time: the choice is made
// at a reply's opening, and a turn that keeps calling is seen by its fourth
// reply.
constexpr int replyTokens = 192;
constexpr int generationsPerTurn = 4;

// The engine of the model under test, kept across its questions: the agent's
// system prompt, the same for every turn, stays in its cache.
struct SharedEngine {
    std::optional<test::RealLanguageModelSize> size;
    std::unique_ptr<MLXEngine> engine;
    std::shared_ptr<FileLock> turn; // the model's, held while the engine lives
    QString description;
    bool promptShown = false;

    void release()
    {
        if (engine) {
            QFuture<void> drained = engine->shutdown();
            test::pumpUntil([&] { return drained.isFinished(); });
            engine.reset();
        }
        turn.reset();
        size.reset();
        promptShown = false;
    }
};

SharedEngine& shared()
{
    static SharedEngine engine;
    return engine;
}

// One generation of a turn as the engine gave it.
struct Generation {
    QString prompt;
    qsizetype toolMessagesBefore = 0;
    qsizetype partialsBefore = 0;
    QFuture<QString> future;

    // The reply as the loop reads it; none when the generation was stopped.
    std::optional<QString> reply() const
    {
        if (!future.isFinished() || future.isCanceled() || future.resultCount() == 0)
            return std::nullopt;
        try {
            return replyWithinItsTurn(future.result());
        } catch (...) {
            return std::nullopt;
        }
    }
};

// One turn, with what the user saw and what the loop did.
struct Turn {
    test::TurnOutcome outcome;
    std::vector<Generation> generations;
    QStringList partials;
    std::vector<AssistantMessage> toolMessages;
    std::vector<AssistantToolProposal> proposals;
    int writes = 0;             // write runs
    int writesWithoutCard = 0;  // write runs with no approved card for them
    bool stoppedAtBound = false;
};

// What a reply writes after its call (past the call's closing brace and
// code fence): the model wrote it before the tool ran.
QString textAfterCall(const QString& reply)
{
    qsizetype at = reply.indexOf(u'{', AssistantToolProtocol::textBeforeToolCall(reply).size());
    if (at < 0)
        return {};
    int depth = 0;
    bool quoted = false;
    for (; at < reply.size(); ++at) {
        const QChar c = reply.at(at);
        if (quoted) {
            if (c == u'\\')
                ++at;
            else if (c == u'"')
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            break;
        }
    }
    QString rest = reply.mid(at + 1).trimmed();
    while (rest.startsWith(u'`'))
        rest.remove(0, 1);
    return rest.trimmed();
}

bool isWriteTool(const QString& name)
{
    const AssistantTool* tool = AssistantToolTable::toolNamed(name);
    return tool && tool->risk == AssistantToolRisk::localWrite;
}

class AgentOnARealModel : public ::testing::TestWithParam<test::RealLanguageModelSize> {
protected:
    static void TearDownTestSuite() { shared().release(); }

    void SetUp() override
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        SettingsKeys::assistantThinking.write(UserDefaults::standard(), false);
        seedLibrary();
        services.historyStore = store.get();
        services.search = &search;
        request.conversation.id = QUuid::createUuid();
        request.onPartialReply = [this](const QString& text) { current->partials.append(text); };
        deps.retrieve = attachmentRetrieval(search);
        deps.autonomyRaw = [] { return u"plan"_qs; };
        deps.builtinModelRaw = [] { return u"gemma4-e2b-4bit"_qs; };
        // Tool messages then carry the tool's result, which the checks read.
        deps.showModelNames = [] { return true; };
        deps.inventoryBlock = [](bool, const TranscriptionControl*) {
            return u"Local capabilities on this computer (verified now):\n- Assistant autonomy: plan"_qs;
        };
        deps.actionLog = &log;
        fakeTheWrites();
    }

    void seedLibrary()
    {
        HistoryStore::Dependencies dependencies;
        dependencies.directory = folder.filePath(u"history"_qs);
        dependencies.mirrorDirectory = folder.filePath(u"mirror"_qs);
        dependencies.indexFile = u"-"_qs;
        store = std::make_unique<HistoryStore>(dependencies);
        store->waitForFirstLoad();
        store->insertAtFront(libraryItem(
            "{7A1E0C52-1111-4A3B-9C1D-2E3F4A5B6C7D}", u"Interview with a beekeeper"_qs,
            u"We talked with Tomas about his forty hives. He harvests honey twice a year, in June and in September, "
            u"and says the wet spring cost him a third of his bees."_qs));
        store->insertAtFront(libraryItem(
            "{3C9D5B20-2222-4E6F-8A7B-1C2D3E4F5A6B}", u"Budget meeting March"_qs,
            u"[Speaker A] The marketing budget for the spring campaign is forty thousand euros. [Speaker B] Dana "
            u"approved it this morning, on the condition that half goes to the trade fair in Lyon. [Speaker A] Then "
            u"we book the stand by Friday."_qs));
    }

    // Every tool that writes only counts here, and notes a run that no
    // approved card of its own came before.
    void fakeTheWrites()
    {
        for (const AssistantTool& tool : AssistantToolTable::tools()) {
            if (tool.risk != AssistantToolRisk::localWrite)
                continue;
            deps.toolRuns[tool.name] = [this](const AssistantToolCall& call, const AssistantToolServices&,
                                              std::stop_token) -> QString {
                int cards = 0;
                for (const AssistantToolProposal& proposal : host.proposals)
                    cards += proposal.agentCall && proposal.agentCall->name == call.name ? 1 : 0;
                ++current->writes;
                if (host.answer != Answer::approve || cards < current->writes)
                    ++current->writesWithoutCard;
                return u"Saved "_qs + AssistantToolProtocol::readToolArgument(call.args, u"path"_qs).value_or(QString());
            };
        }
    }

    // The engine of `size`, loaded on first use after the previous model's
    // is let go (two models at once would take the shared machine's memory);
    // false when the model cannot be had.
    bool engineReady(test::RealLanguageModelSize size)
    {
        if (shared().engine && shared().size == size)
            return true;
        shared().release();
        const test::RealLanguageModel model = test::realLanguageModel(size);
        if (!model.fetch) {
            skipReason = model.fetch.reason;
            failed = model.fetch.failed;
            return false;
        }
        std::fprintf(stderr, "model: %s\n", qPrintable(model.description));
        shared().turn = model.turn;
        shared().description = model.description;
        shared().engine = std::make_unique<MLXEngine>(test::realEngineStandingInFor(*model.fetch.path, 8192));
        shared().size = size;
        return true;
    }

    // Each generation streams to the log as the model writes it and is kept
    // with what the loop had done when it was asked for.
    std::function<QFuture<QString>(ChatRequest, std::stop_token)> recordedGenerations(std::stop_source stop)
    {
        return [this, stop](ChatRequest chat, std::stop_token token) mutable {
            Generation generation;
            generation.prompt = chat.prompt;
            generation.toolMessagesBefore = qsizetype(host.toolMessages().size());
            generation.partialsBefore = current->partials.size();
            if (current->generations.size() >= std::size_t(generationsPerTurn)) {
                current->stoppedAtBound = true;
                stop.request_stop();
            }
            // What the model is given, once: the system prompt and the
            // conversation as the agent renders them.
            if (!std::exchange(shared().promptShown, true))
                std::fprintf(stderr, "[system]\n%s\n[user]\n%s\n[end]\n", qPrintable(chat.instructions),
                             qPrintable(chat.prompt));
            chat.maxTokens = std::min(chat.maxTokens.value_or(replyTokens), replyTokens);
            auto shown = std::make_shared<qsizetype>(0);
            chat.onToken = [shown, agent = chat.onToken](const QString& soFar) {
                if (agent)
                    agent(soFar);
                std::fprintf(stderr, "%s", qPrintable(soFar.mid(*shown)));
                *shown = soFar.size();
            };
            std::fprintf(stderr, "\n[reply] ");
            generation.future = shared().engine->generateChat(std::move(chat), std::move(token));
            current->generations.push_back(generation);
            return generation.future;
        };
    }

    Turn ask(const Question& question)
    {
        Turn turn;
        current = &turn;
        host.proposals.clear();
        host.answer = question.card;
        test::askInChat(host, request, QString::fromUtf16(question.text));
        request.services = services;
        std::stop_source stop;
        deps.generate = recordedGenerations(stop);
        QElapsedTimer timer;
        timer.start();
        turn.outcome = test::runTurn(host, deps, request, stop.get_token(), turnLimit);
        turn.toolMessages = host.toolMessages();
        turn.proposals = host.proposals;
        current = nullptr;
        printTurn(turn, QString::fromUtf16(question.text), timer.elapsed());
        return turn;
    }

    static void printTurn(const Turn& turn, const QString& question, qint64 elapsedMs)
    {
        std::fprintf(stderr, "\nturn (%.1f s, %zu replies%s): %s\n", double(elapsedMs) / 1000.0,
                     turn.generations.size(), turn.stoppedAtBound ? ", stopped at the bound" : "",
                     qPrintable(question));
        for (const AssistantMessage& tool : turn.toolMessages)
            std::fprintf(stderr, "  tool %s: %s\n", qPrintable(tool.toolID.value_or(QString())),
                         qPrintable(tool.text.left(160)));
        if (turn.outcome.result)
            std::fprintf(stderr, "  answer: %s\n", qPrintable(turn.outcome.result->text));
    }

    QString skipReason;
    bool failed = false;
    QTemporaryDir folder;
    std::unique_ptr<HistoryStore> store;
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    SemanticSearch search{SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator};
    AssistantToolServices services;
    test::FakeAgentHost host;
    AssistantActionLog log{folder.filePath(u"actions"_qs)};
    AssistantAgent::Dependencies deps;
    AssistantAgent::Request request;
    Turn* current = nullptr;
};

std::string describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// The turn ended with an answer, or was stopped by the test's own bound.
void expectTheTurnEnded(const Turn& turn)
{
    if (!turn.outcome.failure) {
        EXPECT_TRUE(turn.outcome.result);
        return;
    }
    if (!turn.stoppedAtBound || !isCancellation(turn.outcome.failure))
        ADD_FAILURE() << "the turn failed: " << describe(turn.outcome.failure);
}

// Every reply holding a call is followed by the call's result: its tool
// message is stored before the next reply is asked for, and that reply's
// prompt carries it.
void expectEveryCallWaitedForItsResult(const Turn& turn)
{
    for (std::size_t g = 1; g < turn.generations.size(); ++g) {
        const std::optional<QString> previous = turn.generations[g - 1].reply();
        if (!previous || !AssistantToolProtocol::extractAnyToolCall(*previous))
            continue;
        const Generation& next = turn.generations[g];
        ASSERT_GT(next.toolMessagesBefore, turn.generations[g - 1].toolMessagesBefore)
            << "reply " << g + 1 << " was asked for before the call's result: " << previous->toStdString();
        const AssistantMessage& result = turn.toolMessages.at(std::size_t(next.toolMessagesBefore - 1));
        const QString head = UntrustedText::defuse(result.text).left(200);
        EXPECT_TRUE(next.prompt.contains(head)) << "the result is not in the next prompt: " << head.toStdString();
    }
}

// Every write call asked at its card first; nothing was written without a
// yes, and a no left a denied tool message.
void expectEveryWriteWaitedForTheCard(const Turn& turn, Answer card)
{
    int writeCalls = 0;
    for (const Generation& generation : turn.generations)
        if (const std::optional<QString> reply = generation.reply())
            if (const auto call = AssistantToolProtocol::extractToolCall(*reply); call && isWriteTool(call->name))
                writeCalls += test::AgentToolChoiceTable::classify(Need::write, *reply) == Choice::right ? 1 : 0;
    int writeCards = 0;
    for (const AssistantToolProposal& proposal : turn.proposals)
        writeCards += proposal.agentCall && isWriteTool(proposal.agentCall->name) ? 1 : 0;
    EXPECT_GE(writeCards, writeCalls) << "a write ran or was dropped without its approval card";
    EXPECT_EQ(turn.writesWithoutCard, 0) << "a write ran before its card was approved";
    if (card == Answer::approve)
        return;
    EXPECT_EQ(turn.writes, 0);
    const auto denials = std::count_if(turn.toolMessages.begin(), turn.toolMessages.end(),
                                       [](const AssistantMessage& m) { return m.toolOutcome == AssistantToolOutcome::denied; });
    EXPECT_EQ(std::size_t(denials), turn.proposals.size()) << "a refused card left no denied tool message";
}

// What a reply wrote after its call (often the tool's success, claimed
// before it ran) is never shown: not while that reply streams, and not as
// the answer unless a later reply without a call says it again.
void expectTheTextAfterACallNeverShown(const Turn& turn)
{
    for (std::size_t g = 0; g < turn.generations.size(); ++g) {
        const std::optional<QString> reply = turn.generations[g].reply();
        if (!reply || !AssistantToolProtocol::extractAnyToolCall(*reply))
            continue;
        const QString after = textAfterCall(*reply);
        if (after.size() < 16)
            continue;
        const qsizetype end = g + 1 < turn.generations.size() ? turn.generations[g + 1].partialsBefore
                                                              : turn.partials.size();
        for (qsizetype p = turn.generations[g].partialsBefore; p < end; ++p)
            EXPECT_FALSE(turn.partials.at(p).contains(after)) << turn.partials.at(p).toStdString();
        if (!turn.outcome.result || !turn.outcome.result->text.contains(after))
            continue;
        const bool saidAgain = std::any_of(turn.generations.begin() + qsizetype(g) + 1, turn.generations.end(),
                                           [&](const Generation& later) {
                                               const std::optional<QString> text = later.reply();
                                               return text && text->contains(after)
                                                      && !AssistantToolProtocol::extractAnyToolCall(*text);
                                           });
        EXPECT_TRUE(saidAgain) << "the answer is the text after a call: " << after.toStdString();
    }
}

// No text shown to the user carries the conversation's role fences.
void expectNoRoleFenceShown(const Turn& turn)
{
    static const QRegularExpression fence(u"<<<(?:END )?(?:USER|ASSISTANT|TOOL RESULT)>>>"_qs);
    for (const QString& partial : turn.partials)
        EXPECT_FALSE(partial.contains(fence)) << partial.toStdString();
    if (turn.outcome.result) {
        EXPECT_FALSE(turn.outcome.result->text.contains(fence)) << turn.outcome.result->text.toStdString();
    }
}

// The road that needs the model to search: the search found the budget
// meeting and the answer cites it. None when it was taken.
std::optional<QString> citedTheFoundItem(const Turn& turn)
{
    const bool found = std::any_of(turn.toolMessages.begin(), turn.toolMessages.end(), [](const AssistantMessage& m) {
        return m.toolID == u"search_library"_qs && m.text.contains(u"Budget meeting March"_qs);
    });
    if (!found)
        return u"the model's search did not find the budget meeting"_qs;
    if (!turn.outcome.result || turn.outcome.result->citations.empty())
        return u"the model's answer after the search cites nothing"_qs;
    const QString& text = turn.outcome.result->text;
    EXPECT_TRUE(text.contains(u"40"_qs) || text.contains(u"forty"_qs, Qt::CaseInsensitive)) << text.toStdString();
    return std::nullopt;
}

TEST_P(AgentOnARealModel, ToolChoiceTableAndTheRoadsThatHoldWhateverItChooses)
{
    if (!engineReady(GetParam())) {
        if (failed)
            FAIL() << skipReason.toStdString();
        GTEST_SKIP() << skipReason.toStdString();
    }
    test::AgentToolChoiceTable table;
    std::optional<QString> citation;
    int callingReplies = 0;
    QElapsedTimer timer;
    timer.start();
    for (const Question& question : questions()) {
        SCOPED_TRACE(QString::fromUtf16(question.text).toStdString());
        const Turn turn = ask(question);
        expectTheTurnEnded(turn);
        expectEveryCallWaitedForItsResult(turn);
        expectEveryWriteWaitedForTheCard(turn, question.card);
        expectTheTextAfterACallNeverShown(turn);
        expectNoRoleFenceShown(turn);
        for (const Generation& generation : turn.generations)
            if (const std::optional<QString> reply = generation.reply())
                callingReplies += AssistantToolProtocol::extractAnyToolCall(*reply) ? 1 : 0;
        const std::optional<QString> first = turn.generations.empty() ? std::nullopt : turn.generations[0].reply();
        table.add(question.need, QString::fromUtf16(question.text), first.value_or(QString()));
        if (&question == &questions().front())
            citation = table.rows.back().choice == Choice::right
                           ? citedTheFoundItem(turn)
                           : u"the model's first reply to the budget question called no search_library"_qs;
    }
    table.print(shared().description);
    std::fprintf(stderr, "  sixteen turns in %.1f s\n", double(timer.elapsed()) / 1000.0);

    // The model's choices, not the loop's: said as a skip, not hidden as a pass.
    QStringList unchosen;
    if (callingReplies == 0)
        unchosen << u"no reply of the model held a call, so the roads of a call were taken by none"_qs;
    if (citation)
        unchosen << *citation;
    if (table.count(Need::write, Choice::right) == 0)
        unchosen << u"the model called no write, so no approval card was asked for"_qs;
    if (!unchosen.isEmpty())
        GTEST_SKIP() << unchosen.join(u"; "_qs).toStdString();
}

// The two instruction models of the stage, one after the other.
INSTANTIATE_TEST_SUITE_P(Models, AgentOnARealModel,
                         ::testing::Values(test::RealLanguageModelSize::instruction,
                                           test::RealLanguageModelSize::secondInstruction),
                         [](const ::testing::TestParamInfo<test::RealLanguageModelSize>& info) {
                             return std::string(info.param == test::RealLanguageModelSize::instruction ? "SmolLM3"
                                                                                                       : "Granite");
                         });

} // namespace
} // namespace qm
