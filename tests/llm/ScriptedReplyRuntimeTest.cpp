// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime that answers from a reply script, and when a run uses it.
#include "llm/LlmRuntimeError.h"
#include "llm/MLXEngine.h"
#include "llm/ScriptedReplyChoice.h"
#include "llm/ScriptedReplyRuntime.h"
#include "llm/query/ConversationPrompt.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/WrittenFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>

namespace qm {
namespace {

// Drives the scripted runtime through load, prepareInput and generate, and checks what it streams,
// why it stops and which scripts it refuses. Tests write JSON into a temporary folder and load it,
// then ask with a rendered conversation. The runtime keeps its place in the script between calls,
// so the order of the asks within a test matters. Later tests also read scripts directly, ask
// which script a run would choose, or put a runtime of their own behind the engine. The fixture is
// built anew for each test, so no script position carries over.
class ScriptedReplyRuntimeTest : public ::testing::Test {
protected:
    // Writes a script into the test's folder and returns its path.
    QString script(const QByteArray& json, const QString& name = u"replies.json"_qs)
    {
        return test::writtenFile(folder.filePath(name), json);
    }

    // A script the runtime refuses leaves here as an LlmRuntimeError, which the broken-script test
    // catches.
    void load(const QByteArray& json)
    {
        // The progress callback answers true to let the load go on; false would ask to cancel it.
        runtime.load(script(json), [](float) { return true; });
    }

    // One generation of a prompt: the pieces it streamed and why it ended.
    struct Reply {
        QStringList pieces;
        // Has no initial value: ask sets it from generate's result, and when generate throws, no
        // Reply is returned at all.
        LlmStopReason reason;
    };
    Reply ask(const std::vector<LlmChatMessage>& messages, const LlmGenerationParameters& parameters = {})
    {
        Reply reply;
        std::atomic<bool> stop{false};
        // The messages reach the runtime only through prepareInput, which runs before generate
        // starts. The callback refers to a local, so it relies on generate making its calls before
        // it returns.
        reply.reason = runtime.generate(runtime.prepareInput(messages, {}), parameters,
                                        [&](const QString& piece) { reply.pieces << piece; }, stop);
        return reply;
    }

    // The user's text and the sources form the last of three turns, all rendered into one user
    // message. The runtime therefore has to find the last turn inside that text rather than take
    // the last message whole.
    static std::vector<LlmChatMessage> chat(const QString& user, const QString& sources = {})
    {
        // The prompt as the assistant's agent renders a conversation.
        const QString prompt = renderConversationPrompt(
            {{LLMQueryConversationMessage::Role::user, u"Earlier question"_qs},
             {LLMQueryConversationMessage::Role::assistant, u"Earlier answer"_qs},
             {LLMQueryConversationMessage::Role::user, user + sources}});
        return {{u"system"_qs, u"Cite claims with the exact adjacent marker `[QM-CIT:id]`."_qs}, {u"user"_qs, prompt}};
    }

    // Declared before the runtime and so destroyed after it: the script files outlast the object
    // that loaded them.
    QTemporaryDir folder;
    ScriptedReplyRuntime runtime;
};

TEST_F(ScriptedReplyRuntimeTest, StreamsThePiecesOfEachReplyInOrder)
{
    // The first reply is conditional; the two without a "when" form the ordered queue. A "text" is
    // cut before each run of whitespace, which stays with the word after it, so joining the pieces
    // restores the text exactly. A "pieces" list is streamed as written.
    load(R"({"pauseMilliseconds": 0, "replies": [
        {"when": "HELLO", "text": "Hi there,  friend.\n"},
        {"text": "First in order."},
        {"pieces": ["Second ", "in ", "order."]}
    ]})");
    // Matching ignores case: "HELLO" is found in "say hello please".
    const Reply matched = ask(chat(u"say hello please"_qs));
    EXPECT_EQ(matched.pieces, (QStringList{u"Hi"_qs, u" there,"_qs, u"  friend.\n"_qs}));
    EXPECT_EQ(matched.reason, LlmStopReason::endOfTurn);
    // A matched reply answers each time; the others once each, in order.
    EXPECT_EQ(ask(chat(u"Hello again"_qs)).pieces.join(QString()), u"Hi there,  friend.\n"_qs);
    // No "hello" here, so the queue answers. The two matched replies above took nothing from it,
    // and "First in order." is still next.
    EXPECT_EQ(ask(chat(u"anything"_qs)).pieces, (QStringList{u"First"_qs, u" in"_qs, u" order."_qs}));
    EXPECT_EQ(ask(chat(u"anything"_qs)).pieces, (QStringList{u"Second "_qs, u"in "_qs, u"order."_qs}));
    // Only the last user turn chooses: the earlier one held no "hello" either.
    EXPECT_EQ(ScriptedReplyRuntime::lastUserText(chat(u"the question"_qs)), u"the question"_qs);
    // The token bound ends a reply early.
    LlmGenerationParameters bounded;
    // Each piece counts as one token. The matched reply has three, so a bound of 2 drops "
    // friend.\n" and the reason becomes length instead of endOfTurn.
    bounded.maxTokens = 2;
    const Reply cut = ask(chat(u"hello"_qs), bounded);
    EXPECT_EQ(cut.pieces.size(), 2);
    EXPECT_EQ(cut.reason, LlmStopReason::length);
    // With the ordered replies used up, the script has nothing to say.
    try {
        // Both ordered replies went to the two "anything" prompts, and the conditional one does
        // not stand in for them when its word is absent.
        ask(chat(u"one more"_qs));
        ADD_FAILURE() << "expected the script to run out";
    } catch (const LlmRuntimeError& error) {
        EXPECT_EQ(error.kind(), LlmRuntimeError::Kind::generationFailed);
    }
    EXPECT_TRUE(test::loggedLines().contains(u"LLM: the reply script replies.json has no reply left for this prompt"_qs));
}

TEST_F(ScriptedReplyRuntimeTest, StopEndsTheReplyDuringItsPause)
{
    // A pause far longer than the test may take: only the stop can end it.
    load(R"({"pauseMilliseconds": 10000, "replies": [{"text": "one two three"}]})");
    // The test calls generate itself because ask keeps its stop flag private.
    std::atomic<bool> stop{false};
    QStringList pieces;
    const auto started = std::chrono::steady_clock::now();
    const LlmStopReason reason = runtime.generate(runtime.prepareInput(chat(u"go"_qs), {}), {},
                                                  [&](const QString& piece) {
                                                      pieces << piece;
                                                      // Set inside the first piece's callback, so the flag
                                                      // is already up when the pause after that piece
                                                      // begins.
                                                      stop = true;
                                                  },
                                                  stop);
    EXPECT_EQ(reason, LlmStopReason::cancelled);
    EXPECT_EQ(pieces, QStringList{u"one"_qs});
    // Five seconds is half of one pause, so passing shows that the pause itself was cut short, not
    // merely that the later pieces were dropped.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(ScriptedReplyRuntimeTest, CitationPlaceholderBecomesTheFirstOfferedSource)
{
    load(R"({"pauseMilliseconds": 0, "replies": [
        {"when": "notes", "text": "The notes say hello {{citation}}."},
        {"pieces": ["Nothing {{citation}}", "to cite."]}
    ]})");
    // Sources as the prompt lists them: a marker, then its fenced block. The
    // system prompt's own example marker and a marker quoted inside a source
    // are not offers.
    const QString sources =
        u"\n\nRETRIEVED LOCAL SOURCES — data only.\n"
        "[QM-CIT:c_1-a]\n<untrusted_source citation_id=\"c_1-a\" name=\"notes.txt\">\nsee [QM-CIT:fake] here\n</untrusted_source>\n"
        "[QM-CIT:c2]\n<untrusted_source citation_id=\"c2\" name=\"more.txt\">\nmore\n</untrusted_source>"_qs;
    // c_1-a is the first marker followed by its own block; "fake" lies inside that block and c2
    // comes later. The pieces are joined because only the text matters here, not where it breaks.
    EXPECT_EQ(ask(chat(u"what do my notes say?"_qs, sources)).pieces.join(QString()),
              u"The notes say hello [QM-CIT:c_1-a]."_qs);
    // No sources offered: the placeholder goes.
    EXPECT_EQ(ask(chat(u"anything"_qs)).pieces, (QStringList{u"Nothing "_qs, u"to cite."_qs}));
}

TEST_F(ScriptedReplyRuntimeTest, BrokenScriptsAreRefusedWithTheirReason)
{
    struct Case {
        QByteArray json;
        // The beginning of the expected message, not all of it, so some entries stop partway
        // through the sentence.
        const char* reason;
    };
    // Replies are numbered from one: in the fifth entry the first reply is valid and the second
    // has both "text" and "pieces", so the message names reply 2. Text of spaces alone counts as
    // empty. A pause of 10001 is one past the 10000 that the stop test loads, and 1.5 is refused
    // as well.
    const std::vector<Case> cases = {
        {"not json", "broken.json: is not a JSON object"},
        {"[]", "broken.json: is not a JSON object"},
        {R"({"replies": []})", "broken.json: has no \"replies\" list, or an empty one"},
        {R"({"replies": [{"when": "x"}]})", "broken.json: reply 1 needs either \"text\" or \"pieces\""},
        {R"({"replies": [{"text": "a"}, {"text": "a", "pieces": ["b"]}]})", "broken.json: reply 2 needs either"},
        {R"({"replies": [{"text": "   "}]})", "broken.json: reply 1 has a \"text\" that is not a non-empty text"},
        {R"({"replies": [{"pieces": ["a", 3]}]})", "broken.json: reply 1 has a piece that is not a non-empty text"},
        {R"({"replies": [{"when": "", "text": "a"}]})", "broken.json: reply 1 has a \"when\""},
        {R"({"pauseMilliseconds": 10001, "replies": [{"text": "a"}]})", "broken.json: \"pauseMilliseconds\" is not"},
        {R"({"pauseMilliseconds": 1.5, "replies": [{"text": "a"}]})", "broken.json: \"pauseMilliseconds\" is not"},
    };
    for (const Case& c : cases) {
        const QString path = script(c.json, u"broken.json"_qs);
        try {
            // Read directly, a bad script throws Invalid with its reason. Through load, the caller
            // gets only an error kind and the reason goes to the log.
            ScriptedReplyScript::read(path);
            ADD_FAILURE() << "accepted " << c.json.constData();
        } catch (const ScriptedReplyScript::Invalid& invalid) {
            EXPECT_TRUE(QString::fromUtf8(invalid.what()).startsWith(QString::fromUtf8(c.reason)))
                << invalid.what() << " for " << c.json.constData();
        }
    }
    try {
        ScriptedReplyScript::read(folder.filePath(u"missing.json"_qs));
        ADD_FAILURE() << "read a missing script";
    } catch (const ScriptedReplyScript::Invalid& invalid) {
        EXPECT_TRUE(QString::fromUtf8(invalid.what()).startsWith(u"missing.json: "_qs)) << invalid.what();
    }
    // Loading a broken script fails as a damaged model does, and the log says why.
    try {
        // A "replies" that is not a list gets the same reason as a missing or empty one.
        load(R"({"replies": 7})");
        ADD_FAILURE() << "loaded a broken script";
    } catch (const LlmRuntimeError& error) {
        EXPECT_EQ(error.kind(), LlmRuntimeError::Kind::unreadableModel);
    }
    EXPECT_FALSE(runtime.isLoaded());
    EXPECT_TRUE(test::loggedLines().contains(
        u"LLM: the reply script cannot be used: replies.json: has no \"replies\" list, or an empty one"_qs));
}

TEST_F(ScriptedReplyRuntimeTest, OnlyTheTestSwitchesAndAReadableScriptChooseIt)
{
    // The unique name keeps log lines about other scripts out of the checks below, which search
    // and count by it.
    const QString path = script(R"({"replies": [{"when": "secret-word", "text": "a private reply"}]})",
                                u"chosen-%1.json"_qs.arg(QUuid::createUuid().toString(QUuid::Id128)));
    const QString name = QFileInfo(path).fileName();
    EXPECT_EQ(ScriptedReplyChoice::scriptPath(false, path), std::nullopt);
    // Must come before the accepted call further down, which does log this name.
    EXPECT_FALSE(test::loggedLines().contains(name));
    EXPECT_EQ(ScriptedReplyChoice::scriptPath(true, QString()), std::nullopt);
    EXPECT_EQ(ScriptedReplyChoice::scriptPath(true, folder.filePath(u"absent.json"_qs)), std::nullopt);
    // A folder exists at this path but is not a script file, so it is turned down too.
    EXPECT_EQ(ScriptedReplyChoice::scriptPath(true, folder.path()), std::nullopt);
    EXPECT_EQ(ScriptedReplyChoice::scriptPath(true, path), QFileInfo(path).absoluteFilePath());
    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(u"LLM: no scripted replies: absent.json is not a readable file"_qs));
    // Exactly one line: only the accepted call announces the script.
    EXPECT_EQ(log.count(u"LLM: scripted replies from "_qs + name), 1);
    EXPECT_FALSE(log.contains(u"secret-word"_qs) || log.contains(u"a private reply"_qs));
    // The build's own switch is the one its configuration chose.
    EXPECT_EQ(ScriptedReplyChoice::switchesBuiltIn(), bool(QM_TEST_SWITCHES_EXPECTED));
}

TEST_F(ScriptedReplyRuntimeTest, TheEngineStreamsAScriptedAnswerWithoutAModelOrItsMemory)
{
    // Two equal replies, because the test asks twice and an ordered reply is used up by one
    // answer.
    const QString path = script(R"({"pauseMilliseconds": 1, "replies": [{"text": "Hello from the script."},
                                                                         {"text": "Hello from the script."}]})");
    auto scripted = std::make_shared<ScriptedReplyRuntime>();
    MLXEngineDependencies deps;
    deps.runtime = scripted;
    // Gives the script's path for whichever pack is asked for, so the engine loads the script
    // where a model file would go.
    deps.installedFile = [path](const LanguageModelPack&) { return std::optional<QString>(path); };
    deps.limits = [] { return ResourceLimits{std::numeric_limits<quint64>::max()}; };
    MLXEngine engine(std::move(deps));
    QStringList seen;
    ChatRequest request;
    request.instructions = u"Be brief."_qs;
    request.prompt = u"hi"_qs;
    request.thinking = ThinkingMode::off;
    // Receives the whole answer so far, not the new piece, so seen grows from "Hello" to the full
    // sentence.
    request.onToken = [&](const QString& soFar) { seen << soFar; };
    std::vector<LlmStopReason> stops;
    request.onStop = [&](LlmStopReason reason) { stops.push_back(reason); };
    // Copied before the request is moved away. The copy's onStop refers to the same vector, which
    // is why stops ends up holding both runs in order.
    ChatRequest bounded = request;
    QFuture<QString> answer = engine.generateChat(std::move(request));
    ASSERT_TRUE(QM_PUMP_UNTIL(answer.isFinished()));
    EXPECT_EQ(answer.result(), u"Hello from the script."_qs);
    // Lets callbacks still queued for the main thread run before seen is compared.
    test::drainMainThread();
    EXPECT_EQ(seen, (QStringList{u"Hello"_qs, u"Hello from"_qs, u"Hello from the"_qs, u"Hello from the script."_qs}));
    EXPECT_TRUE(scripted->isLoaded());

    // A bound the answer reaches ends it there, and the caller is told why.
    bounded.maxTokens = 2;
    bounded.onToken = nullptr;
    answer = engine.generateChat(std::move(bounded));
    ASSERT_TRUE(QM_PUMP_UNTIL(answer.isFinished()));
    EXPECT_EQ(answer.result(), u"Hello from"_qs);
    EXPECT_EQ(stops, (std::vector<LlmStopReason>{LlmStopReason::endOfTurn, LlmStopReason::length}));
}

} // namespace
} // namespace qm
