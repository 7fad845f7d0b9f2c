// SPDX-License-Identifier: GPL-3.0-or-later
// Quick answers end to end over the real semantic search (words only, as on
// this platform), a scripted engine and prompt building in small.
#include "llm/query/LLMQuery.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/roles/NullAssistantPromptBuilding.h"
#include "core/settings/SettingsKeys.h"
#include "library/SemanticSearch.h"
#include "llm/MLXError.h"
#include "platform/NoEmbeddingProvider.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/fakes/FakeAssistantPromptBuilding.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace qm {
namespace {

using Kind = TranslationEngineServer::Kind;

// The English sentence doubles as the key for its translation, so the tests can pass it to
// localizedForLanguage. A change in wording must be made here too.
const QString noEvidence = u"I couldn't find relevant evidence in the selected sources. Try a more specific question "
                           u"or choose another file."_qs;
const QString unverified = u"I couldn't verify the answer against the attached sources. Please try again; your files "
                           u"were not sent anywhere."_qs;
const QString guard = u"Quick Ask keeps transcript context on this computer. Use Local AI, or open Assistant Hub to "
                      u"review a network source request."_qs;

// The engine in small: each generation takes the next scripted reply (a text,
// or a failure) and records what it was asked and on which thread.
struct ScriptedGenerations {
    // A failure takes precedence: when it is set, the text is ignored.
    struct Reply {
        QString text;
        std::exception_ptr failure;
    };
    // Held for the whole of a generation. The tests read the records without it, once ask has
    // returned and its worker has been joined.
    std::mutex mutex;
    std::deque<Reply> replies;
    std::vector<ChatRequest> requests;
    // Once a single generation runs off the main thread this stays false, whatever follows.
    bool allOnMainThread = true;

    // `{{id}}` in a reply becomes the first offered citation's id.
    std::function<QString(QString)> fill = [](QString text) { return text; };

    // The returned function keeps a pointer to this object, which must therefore stay in place. It
    // does its work at once, so the future it returns is already finished.
    std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate()
    {
        return [this](ChatRequest request, std::stop_token) {
            QPromise<QString> promise;
            promise.start();
            std::lock_guard lock(mutex);
            allOnMainThread = allOnMainThread && isMainThread();
            // Recorded before the reply is chosen, so requests that fail or were not scripted are
            // counted as well.
            requests.push_back(request);
            // With no reply left, the caller gets a recognisable text instead of a read from an
            // empty queue, so one request too many shows up in a comparison.
            Reply reply = replies.empty() ? Reply{u"(unscripted)"_qs, nullptr} : replies.front();
            if (!replies.empty())
                replies.pop_front();
            if (reply.failure)
                promise.setException(reply.failure);
            else
                promise.addResult(fill(reply.text));
            // Needed after a failure as well as after a text, since a future whose promise never
            // finishes would keep its reader waiting.
            promise.finish();
            return promise.future();
        };
    }
};

// Wires LLMQuery to a scripted engine, a real search and a fake prompt building. Tests script
// engine.replies, call ask, then inspect what the fakes recorded.
class QuickAnswerTest : public ::testing::Test {
protected:
    QuickAnswerTest()
    {
        // A model other than the one the destructor writes back, so a test can tell that the
        // setting was followed.
        SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), u"gemma4-e4b-4bit"_qs);
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        services.generate = engine.generate();
        services.search = &search;
        // Looks the builder up at each call, so a test may replace it after the fixture is built.
        services.promptBuilding = [this] { return builder.get(); };
        services.builtinModelSetting = [] { return SettingsKeys::builtinLLMModelRaw.read(UserDefaults::standard()); };
        // A citation id exists only after retrieval has run, so the placeholder is filled in when
        // the reply is served, with the first passage of the latest retrieval. If there is none,
        // the text stays as scripted.
        engine.fill = [this](QString text) {
            std::lock_guard lock(builderMutex);
            if (!fake->retrievals.empty() && !fake->retrievals.back().passages.empty())
                text.replace(u"{{id}}"_qs, fake->retrievals.back().passages.front().citationID);
            return text;
        };
    }
    // The settings outlive the fixture, so fixed values are written back for the tests that run
    // next in the same process.
    ~QuickAnswerTest() override
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), u"gemma4-e2b-4bit"_qs);
    }

    // Runs the quick answer on a worker, as its callers do, while the main
    // thread serves the engine.
    LLMQuery::AskResult ask(const QString& question, const LLMQuery::LayeredContext& context,
                            const std::optional<TranslationEngineServer>& server = std::nullopt,
                            std::stop_token token = {})
    {
        std::optional<LLMQuery::AskResult> result;
        std::exception_ptr failure;
        std::atomic<bool> done{false};
        // The main thread has to stay free to serve the engine, so the blocking call goes to a
        // worker. Its exception is kept and rethrown below, which lets a test use EXPECT_THROW on
        // this helper.
        std::thread worker([&] {
            try {
                result = LLMQuery::ask(question, context, server, [this](const QString& draft) {
                    // The callback may run on another thread than the test's, so the list of
                    // drafts has its own lock.
                    std::lock_guard lock(draftMutex);
                    drafts << draft;
                }, services, token);
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
        });
        const bool finished = test::pumpUntil([&] { return done.load(); });
        // The worker uses this function's local variables by reference, so it must end before the
        // function returns, even when the wait timed out.
        worker.join();
        // An ASSERT can't be used here, because it returns without a value and this function
        // returns a result.
        EXPECT_TRUE(finished);
        if (failure)
            std::rethrow_exception(failure);
        // Set by now: the worker stores either a result or a failure, and a failure has already
        // been thrown on.
        return *result;
    }

    // Three unrelated facts, so a question can match by its words ("board", "budget") or match
    // nothing at all ("Zebras?"). Each call builds an equal context, on which the check of the
    // source id relies.
    static LLMQuery::LayeredContext talk()
    {
        LLMQuery::LayeredContext context;
        context.fullSource = u"The board approved the budget for the new library. The mayor opened the bridge in "
                             u"May. Rain is expected on the coast."_qs;
        context.sourceTitle = u"City council"_qs;
        return context;
    }

    static std::exception_ptr engineFailure(const char* message)
    {
        return std::make_exception_ptr(MLXError(QString::fromUtf8(message)));
    }

    // Declared before the search, whose initialiser dereferences it. Members are destroyed in
    // reverse order, so the search also goes first.
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    SemanticSearch search{SemanticSearch::Options{std::nullopt, std::make_shared<NoEmbeddingProvider>(), {}},
                          *coordinator};
    std::mutex builderMutex;
    // Kept apart from the builder below, so the fake's records can still be read after a test has
    // put another builder in its place.
    std::shared_ptr<test::FakeAssistantPromptBuilding> fake = std::make_shared<test::FakeAssistantPromptBuilding>();
    std::shared_ptr<AssistantPromptBuilding> builder = fake;
    ScriptedGenerations engine;
    LLMQuery::Services services;
    std::mutex draftMutex;
    QStringList drafts;
};

TEST_F(QuickAnswerTest, WithoutContextTheInProcessModelAnswersFromGeneralKnowledge)
{
    engine.replies = {{u"Paris."_qs, nullptr}};
    // A network engine elsewhere is never asked: there is nothing to keep here.
    const TranslationEngineServer remote{Kind::openAICompatible, QUrl(u"https://api.example.com/v1"_qs), u"gpt"_qs};
    // The same kind of server is refused once there is context, so this passes only because the
    // context is empty.
    const LLMQuery::AskResult result = ask(u"What is the capital of France?"_qs, {}, remote);
    EXPECT_EQ(result.text, u"Paris."_qs);
    EXPECT_TRUE(result.citations.empty());
    // No version is given, because an answer without sources goes through no citation check.
    EXPECT_EQ(result.citationValidationVersion, std::nullopt);
    EXPECT_FALSE(result.retrievalWasUsed);
    EXPECT_EQ(drafts, QStringList{u"Paris."_qs});
    ASSERT_EQ(engine.requests.size(), 1u);
    const ChatRequest& request = engine.requests[0];
    EXPECT_TRUE(engine.allOnMainThread);
    EXPECT_EQ(request.model, BuiltinModel::gemma4E4B4Bit); // the setting, not the server's model
    EXPECT_EQ(request.instructions, LLMQuery::systemPrompt());
    EXPECT_EQ(request.prompt, u"Question: What is the capital of France?\n\n(no local audio source is currently "
                              u"available; answer from general knowledge)"_qs);
    EXPECT_TRUE(request.images.isEmpty());
    // Each of these is left unset, so the quick answer imposes no limit, temperature or effort of
    // its own and asks for no streaming.
    EXPECT_FALSE(request.maxTokens || request.temperature || request.reasoningEffort || request.onToken);
    EXPECT_EQ(request.thinking, ThinkingMode::followSetting);
    EXPECT_TRUE(fake->calls().isEmpty());
}

TEST_F(QuickAnswerTest, AskingOnTheMainThreadIsRefusedRatherThanBlockingIt)
{
    // Called directly and not through the helper, which would move it to a worker. Waiting here
    // would block the very thread that serves the engine.
    EXPECT_THROW(LLMQuery::ask(u"Hello?"_qs, {}, std::nullopt, {}, services), std::logic_error);
    EXPECT_TRUE(engine.requests.empty());
}

TEST_F(QuickAnswerTest, TheStatusOfTheLoadIsLoggedOnTheListenChannel)
{
    engine.replies = {{u"Hi."_qs, nullptr}};
    ask(u"Hello?"_qs, {});
    // The log is shared, so only the lines added after this point are searched.
    const qsizetype mark = test::loggedLines().size();
    // The recorded request still carries its status callback, which the test calls the way an
    // engine would while loading.
    engine.requests.at(0).status(u"Loading the model"_qs);
    EXPECT_TRUE(test::loggedLines().mid(mark).contains(u"MLX Ask: Loading the model"_qs));
}

TEST_F(QuickAnswerTest, ContextWithANetworkEngineFailsBeforeAnythingIsRetrievedOrAsked)
{
    LLMQuery::LayeredContext tail;
    tail.liveTail = u"we just agreed on the budget"_qs;
    LLMQuery::LayeredContext blank;
    blank.fullSource = u"  \n "_qs; // no document, yet not empty
    // Covers a live tail alone, a source of nothing but white space, and a full source. The blank
    // one shows that the refusal goes by whether context was given, not by whether it holds any
    // words.
    for (const LLMQuery::LayeredContext& context : {tail, blank, talk()}) {
        try {
            ask(u"What was agreed just now?"_qs, context,
                TranslationEngineServer{Kind::ollama, QUrl(u"http://192.168.1.20:11434"_qs), u"llama3"_qs});
            ADD_FAILURE() << "the network engine was accepted";
        } catch (const LLMQuery::LLMError& error) {
            EXPECT_EQ(error.message(), guard);
        }
    }
    EXPECT_TRUE(engine.requests.empty());
    EXPECT_TRUE(fake->calls().isEmpty());
    // No document was even cut up for the search, so the refusal comes before retrieval and not
    // merely before the model is asked.
    EXPECT_EQ(search.documentsCut(), 0u);
    EXPECT_TRUE(drafts.isEmpty());
}

TEST_F(QuickAnswerTest, LoopbackAndBuiltInServersPassAndTheModelIsChosenAsTheSettingSays)
{
    struct Case {
        TranslationEngineServer server;
        BuiltinModel model;
    };
    // The three loopback spellings keep the model of the setting, whatever name the server
    // carries. For a built-in server the kind decides and not the address, so even a remote URL
    // passes.
    const std::vector<Case> cases = {
        {{Kind::ollama, QUrl(u"http://localhost:11434"_qs), u"llama3"_qs}, BuiltinModel::gemma4E4B4Bit},
        {{Kind::openAICompatible, QUrl(u"http://127.0.0.1:8080"_qs), u"x"_qs}, BuiltinModel::gemma4E4B4Bit},
        {{Kind::ollama, QUrl(u"http://[::1]:11434"_qs), u"llama3"_qs}, BuiltinModel::gemma4E4B4Bit},
        // A built-in server names the model itself, resolved like a stored id.
        {{Kind::builtInMLX, QUrl(u"https://elsewhere.example"_qs), u"qwen3.5-9b-mlx-4bit"_qs},
         BuiltinModel::gemma4_12B4Bit},
        {{Kind::builtInMLX, QUrl(), u"translategemma-12b-it-4bit"_qs}, BuiltinModel::gemma4E2B4Bit},
    };
    for (const Case& c : cases) {
        // The records grow over the cases, so they are emptied for the count of one request below
        // to hold.
        engine.requests.clear();
        engine.replies = {{u"The board approved the budget [QM-CIT:{{id}}]."_qs, nullptr}};
        const LLMQuery::AskResult result = ask(u"What did the board approve?"_qs, talk(), c.server);
        // The expected text is filled with the id of the latest retrieval, the same source the
        // scripted reply was filled from.
        EXPECT_EQ(result.text, u"The board approved the budget [QM-CIT:{{id}}]."_qs.replace(
                                   u"{{id}}"_qs, fake->retrievals.back().passages.front().citationID));
        ASSERT_EQ(engine.requests.size(), 1u);
        EXPECT_EQ(engine.requests[0].model, c.model) << c.server.baseURL.toString().toStdString();
    }
}

TEST_F(QuickAnswerTest, ACitedDraftIsAcceptedWithItsCitationsFromTheRetrievedPassages)
{
    engine.replies = {{u"The board approved the budget for the new library [QM-CIT:{{id}}]."_qs, nullptr}};
    const LLMQuery::AskResult result = ask(u"What did the board approve?"_qs, talk());

    // Retrieval got the one full-source document under its title, with the quick answer's limits.
    ASSERT_EQ(fake->retrievals.size(), 1u);
    // A reference into the fake's list, valid as long as no further question adds to that list.
    const AssistantPromptBuilding::Retrieval& retrieval = fake->retrievals[0];
    EXPECT_EQ(retrieval.query, u"What did the board approve?"_qs);
    ASSERT_FALSE(retrieval.passages.empty());
    EXPECT_EQ(retrieval.passages[0].sourceName, u"City council"_qs);
    EXPECT_EQ(fake->budgets, std::vector<int>{32000});

    ASSERT_EQ(result.citations.size(), 1u);
    EXPECT_EQ(result.citations[0].id, retrieval.passages[0].citationID);
    EXPECT_TRUE(result.citations[0].id.startsWith(u"cite_"_qs));
    // The id is worked out again from a second, equal context, so it must depend on the content
    // alone and not on the call.
    EXPECT_EQ(result.citations[0].sourceID, LLMQuery::retrievalDocuments(talk()).at(0).source.id);
    EXPECT_EQ(result.citationValidationVersion, 3);
    EXPECT_TRUE(result.retrievalWasUsed);
    EXPECT_EQ(result.text, u"The board approved the budget for the new library [QM-CIT:%1]."_qs.arg(result.citations[0].id));

    // The package's rules come before the quick answer's, its last message is the prompt.
    ASSERT_EQ(engine.requests.size(), 1u);
    EXPECT_EQ(engine.requests[0].instructions, u"RULES: cite passages.\n\n"_qs + LLMQuery::systemPrompt());
    // The marker stands right beside its passage in the prompt, which is where the model can copy
    // a valid id from.
    EXPECT_TRUE(engine.requests[0].prompt.contains(u"[QM-CIT:%1] City council: "_qs.arg(result.citations[0].id)));
    EXPECT_TRUE(engine.requests[0].prompt.endsWith(u"What did the board approve?"_qs));
}

TEST_F(QuickAnswerTest, AQuestionAboutNowRetrievesWithTheLastOfTheExcerpt)
{
    // The sentence is 60 characters long, so 84 copies make 5040, which are then cut to exactly
    // 5000.
    QString excerpt;
    while (excerpt.size() < 5000)
        excerpt += u"The speaker talks about harbour cranes and container ships. "_qs;
    excerpt = excerpt.left(5000);
    LLMQuery::LayeredContext context;
    context.positionExcerpt = excerpt;
    // A live tail is given as well, to show that the excerpt is what widens the query when both
    // are there.
    context.liveTail = u"something else entirely"_qs;
    engine.replies = {{u"Harbour cranes [QM-CIT:{{id}}]."_qs, nullptr}};
    const QString question = u"What did the speaker say just now?"_qs;
    const LLMQuery::AskResult result = ask(question, context);
    ASSERT_EQ(fake->retrievals.size(), 1u);
    // "Just now" makes the question depend on the position, so the last 1200 characters, from 3800
    // on, join the query after a line break.
    EXPECT_EQ(fake->retrievals[0].query, question + u'\n' + excerpt.right(1200));
    EXPECT_EQ(result.citations.size(), 1u);
    // The user message is the question as typed, not the widened query.
    EXPECT_TRUE(engine.requests.at(0).prompt.endsWith(u"\n"_qs + question));
}

TEST_F(QuickAnswerTest, NoMatchGivesTheNoEvidenceAnswerWithoutAskingTheModel)
{
    // No reply is scripted for either language: the sentence must come from the application
    // itself, in the interface's language.
    for (const QString& language : {u"en"_qs, u"ru"_qs}) {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language);
        const LLMQuery::AskResult result = ask(u"Zebras?"_qs, talk());
        EXPECT_EQ(result.text, localizedForLanguage(noEvidence, language));
        EXPECT_TRUE(result.citations.empty());
        EXPECT_EQ(result.citationValidationVersion, 3);
        EXPECT_TRUE(result.retrievalWasUsed);
    }
    // Without this, a missing Russian translation would go unnoticed, because both sides of the
    // comparison above would fall back to the same English text.
    EXPECT_NE(localizedForLanguage(noEvidence, u"ru"_qs), noEvidence);
    EXPECT_TRUE(engine.requests.empty());
    EXPECT_TRUE(fake->calls().isEmpty());
    EXPECT_TRUE(drafts.isEmpty());
}

TEST_F(QuickAnswerTest, AnUncitedDraftGetsOneRewriteAndIsNeverShownWhenTheRewriteFails)
{
    struct Case {
        const char* label;
        QString draft;
        std::optional<QString> rewrite; // none: the rewrite's generation fails
        bool accepted;
    };
    // One cited sentence does not cover its neighbour: "The mayor was there." forces a rewrite
    // although the sentence before it has a marker. An id that was never offered counts as no
    // citation, and a clarification is not accepted as a rewrite.
    const std::vector<Case> cases = {
        {"uncited claim, cited rewrite", u"The budget passed [QM-CIT:{{id}}]. The mayor was there."_qs,
         u"The budget passed [QM-CIT:{{id}}]. The mayor opened the bridge [QM-CIT:{{id}}]."_qs, true},
        {"unknown id, cited rewrite", u"The budget passed [QM-CIT:cite_made_up]."_qs,
         u"The budget passed [QM-CIT:{{id}}]."_qs, true},
        {"rewrite still uncited", u"The budget passed."_qs, u"The budget passed. Truly [QM-CIT:{{id}}]."_qs, false},
        {"rewrite turned clarification", u"The budget passed."_qs, u"CLARIFY:\n1. The budget\n2. The bridge"_qs, false},
        {"rewrite failed", u"The budget passed."_qs, std::nullopt, false},
    };
    for (const Case& c : cases) {
        engine.requests.clear();
        drafts.clear();
        engine.replies = {{c.draft, nullptr}};
        // The second reply answers the rewrite, either with a text or with a failure of the
        // engine.
        engine.replies.push_back(c.rewrite ? ScriptedGenerations::Reply{*c.rewrite, nullptr}
                                           : ScriptedGenerations::Reply{{}, engineFailure("The model failed.")});
        const qsizetype mark = test::loggedLines().size();
        const LLMQuery::AskResult result = ask(u"What did the board approve?"_qs, talk());
        const QString id = fake->retrievals.back().passages.front().citationID;
        // Exactly two: a rewrite that fails the check is not followed by a third attempt.
        ASSERT_EQ(engine.requests.size(), 2u) << c.label;
        EXPECT_EQ(result.citationValidationVersion, 3) << c.label;
        EXPECT_TRUE(result.retrievalWasUsed) << c.label;
        if (c.accepted) {
            EXPECT_EQ(result.text, QString(*c.rewrite).replace(u"{{id}}"_qs, id)) << c.label;
            ASSERT_EQ(result.citations.size(), 1u) << c.label;
            EXPECT_EQ(result.citations[0].id, id) << c.label;
        } else {
            // A failed rewrite does not reach the caller as an error. It ends in the same sentence
            // as a rewrite that is still uncited.
            EXPECT_EQ(result.text, unverified) << c.label;
            EXPECT_TRUE(result.citations.empty()) << c.label;
        }
        // The draft callback saw only the first reply, raw.
        EXPECT_EQ(drafts, QStringList{QString(c.draft).replace(u"{{id}}"_qs, id)}) << c.label;
        // The rewrite is asked with the same instructions and the allowlist, sorted.
        const ChatRequest& rewrite = engine.requests[1];
        EXPECT_EQ(rewrite.instructions, engine.requests[0].instructions) << c.label;
        EXPECT_TRUE(rewrite.prompt.startsWith(engine.requests[0].prompt + u"\n\nDRAFT ANSWER:\n"_qs)) << c.label;
        EXPECT_TRUE(rewrite.prompt.endsWith(u"marker from this allowlist: "_qs + id
                                            + u". Use only ids already printed beside the source blocks. Do not "
                                              u"invent ids or facts. Return only the corrected answer."_qs))
            << c.label;
        // Compares two truths, so the line must be logged when the rewrite's generation failed and
        // must be absent in every other case.
        EXPECT_EQ(test::loggedLines().mid(mark).contains(u"Quick Ask citation correction failed: The model failed."_qs),
                  !c.rewrite) << c.label;
    }
}

TEST_F(QuickAnswerTest, TheRewriteCarriesTheCleanedDraftAndEveryAllowedIdInOrder)
{
    // Two documents that both mention May, so the question retrieves both and the allowlist has
    // more than one id to put in order.
    LLMQuery::LayeredContext context;
    context.documents = {
        {{u"src_b"_qs, u"Bridge notes"_qs}, u"The mayor opened the bridge in May."_qs},
        {{u"src_a"_qs, u"Budget notes"_qs}, u"The board approved the budget in May."_qs},
    };
    // The second reply only has to exist. This test looks at the request for the rewrite and not
    // at the final answer.
    engine.replies = {{u"It happened in May [QM-CIT:cite_nope]."_qs, nullptr}, {u"No."_qs, nullptr}};
    ask(u"What happened in May?"_qs, context);
    ASSERT_EQ(fake->retrievals.size(), 1u);
    QStringList ids;
    for (const AssistantPromptBuilding::Passage& passage : fake->retrievals[0].passages)
        ids << passage.citationID;
    ASSERT_EQ(ids.size(), 2);
    // Sorted here too, since the passages come in the order of the retrieval while the allowlist
    // is sorted by id.
    ids.sort();
    ASSERT_EQ(engine.requests.size(), 2u);
    // The unknown marker has been removed together with the space before it, so "in May
    // [QM-CIT:cite_nope]." reaches the model as "in May."
    EXPECT_TRUE(engine.requests[1].prompt.contains(u"\n\nDRAFT ANSWER:\nIt happened in May.\n\n"_qs));
    EXPECT_TRUE(engine.requests[1].prompt.contains(u"allowlist: "_qs + ids.join(u", "_qs) + u". Use only"_qs));
}

TEST_F(QuickAnswerTest, ClarificationsPassUncitedAndUnusedRetrievalSkipsTheCheck)
{
    // As a first reply, a clarification is accepted without a rewrite, although it cites nothing.
    // It still carries the check's version, unlike the second answer below.
    engine.replies = {{u"CLARIFY:\n1. The budget\n2. The bridge"_qs, nullptr}};
    LLMQuery::AskResult result = ask(u"Is that really so about the budget?"_qs, talk());
    EXPECT_EQ(result.text, u"CLARIFY:\n1. The budget\n2. The bridge"_qs);
    EXPECT_EQ(result.citationValidationVersion, 3);
    EXPECT_EQ(engine.requests.size(), 1u);

    engine.requests.clear();
    // The fake now reports that its passages went unused, which turns off both the check and the
    // rewrite. Otherwise the unknown id in the next reply would cost a second request.
    fake->retrievalWasUsed = false;
    engine.replies = {{u"The budget passed [QM-CIT:cite_nope] ."_qs, nullptr}};
    result = ask(u"What did the board approve?"_qs, talk());
    // The cleaning also closes the gap before the full stop, where the scripted text has a space
    // on either side of the marker.
    EXPECT_EQ(result.text, u"The budget passed."_qs); // cleaned, nothing more
    EXPECT_TRUE(result.citations.empty());
    EXPECT_EQ(result.citationValidationVersion, std::nullopt);
    EXPECT_FALSE(result.retrievalWasUsed);
    EXPECT_EQ(engine.requests.size(), 1u);
}

TEST_F(QuickAnswerTest, CancellationAndFailuresReachTheCaller)
{
    // A cancelled rewrite ends the answer; no verification sentence.
    engine.replies = {{u"The budget passed."_qs, nullptr}, {{}, std::make_exception_ptr(CancellationError())}};
    // The uncited draft leads to the rewrite, and the cancellation happens there. Unlike an engine
    // failure at the same point, it must not turn into the verification sentence.
    EXPECT_THROW(ask(u"What did the board approve?"_qs, talk()), CancellationError);

    // The first generation's failure passes unchanged.
    engine.replies = {{{}, engineFailure("The text is too long for the local AI model.")}};
    try {
        ask(u"What did the board approve?"_qs, talk());
        ADD_FAILURE() << "no failure";
    } catch (const MLXError& error) {
        EXPECT_EQ(error.message(), u"The text is too long for the local AI model."_qs);
    }

    // Cancelled before retrieval: no answer, nothing asked.
    engine.requests.clear();
    std::stop_source stop;
    stop.request_stop();
    // The token is already stopped when the question is asked, so the test doesn't depend on
    // timing.
    EXPECT_THROW(ask(u"What did the board approve?"_qs, talk(), std::nullopt, stop.get_token()), CancellationError);
    EXPECT_TRUE(engine.requests.empty());
}

TEST_F(QuickAnswerTest, WithoutThePromptBuildingAnAnswerOverContextFailsAndOneWithoutStillWorks)
{
    // The services ask for the builder anew each time, so this replacement takes effect for the
    // questions below.
    builder = std::make_shared<NullAssistantPromptBuilding>();
    // A language other than English shows that the message is translated. The fixture's destructor
    // sets English again.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"es"_qs);
    try {
        ask(u"What did the board approve?"_qs, talk());
        ADD_FAILURE() << "no failure";
    } catch (const AssistantPromptBuilding::Unavailable& error) {
        EXPECT_EQ(error.message(), localizedForLanguage(u"Answers about a transcript need the assistant, which is not "
                                                        u"part of this build."_qs,
                                                        u"es"_qs));
    }
    EXPECT_TRUE(engine.requests.empty());
    engine.replies = {{u"Paris."_qs, nullptr}};
    // Without context no prompt building is needed, so the same fixture still gets its answer from
    // the model.
    EXPECT_EQ(ask(u"Capital of France?"_qs, {}).text, u"Paris."_qs);
}

} // namespace
} // namespace qm
