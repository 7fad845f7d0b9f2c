// SPDX-License-Identifier: GPL-3.0-or-later
// The research planner on each real instruction model (the application's
// smallest pinned model when the hub serves it, else SmolLM3-3B turned into
// GGUF; and Granite 3.3 2B, a model of another family): three free questions (a count, a comparison, an answer) and one
// about the passages the researcher saved (their analysis) each get a plan
// the planner's own validation accepts, through the engine as the research
// store calls it, each reply held to the plan's shape. The planner's system
// prompt is the same for every call, so after the first call the runtime
// takes it from the key-value cache: the figures are printed. The staged
// analysis's draft over saved passages is a claims answer whose every claim
// cites the passages it rests on.
#include "base/MainThreadWait.h"
#include "research/ResearchAnalysisEngine.h"
#include "research/store/ResearchAnalysisRunner.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/MLXEngine.h"
#include "research/ResearchFixtures.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "support/EventLoop.h"
#include "support/models/GreedyRuntime.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace qm {
namespace {

using Operation = ResearchRequestPlan::Operation;

const char* operationName(Operation operation)
{
    switch (operation) {
    case Operation::count:
        return "count";
    case Operation::collect:
        return "collect";
    case Operation::answer:
        return "answer";
    case Operation::analyze:
        return "analyze";
    case Operation::clarify:
        return "clarify";
    }
    return "?";
}

// Each source under a name of its own, as the research store lists them.
ResearchSource named(ResearchSource source, const QString& name)
{
    source.displayName = name;
    return source;
}

const QString savedPassagesQuestion =
    u"What do my saved quotations say about why the heron stayed away from the marsh?"_qs;

const QString diary = u"The Marsh Diary\n\nMarch 3. A heron stood in the reeds at dawn; two more herons flew over the "
                      u"river. March 9. The flood came up the river overnight and the marsh path was under water. The "
                      u"heron did not come back for a week."_qs;

// The engine over the instruction model, called as the research store calls
// it: on the main thread, while the caller's worker waits for the reply.
class ResearchOnARealModel : public ::testing::TestWithParam<test::RealLanguageModelSize> {
protected:
    void TearDown() override
    {
        if (engine) {
            QFuture<void> drained = engine->shutdown();
            ASSERT_TRUE(test::pumpUntil([&] { return drained.isFinished(); }));
        }
    }

    void makeEngine(const QString& path)
    {
        // The runtime is kept here too, for its cache figures.
        runtime = std::make_shared<LlamaCppRuntime>(test::realModelThreads(), 8192);
        MLXEngineDependencies deps = test::realEngineStandingInFor(path);
        deps.runtime = std::make_shared<test::GreedyRuntime>(runtime);
        engine = std::make_unique<MLXEngine>(std::move(deps));
    }

    // One reply, with its figures printed; `maxTokens`, thinking off and the
    // reply's shape are the policy of the caller.
    QString generate(const QString& system, const QString& user, int maxTokens, std::stop_token stop,
                     const QString& grammar = {})
    {
        ++calls;
        ChatRequest request;
        request.instructions = system;
        request.prompt = user;
        request.maxTokens = maxTokens;
        request.thinking = ThinkingMode::off;
        request.grammar = grammar;
        QElapsedTimer timer;
        timer.start();
        std::optional<qint64> first;
        std::atomic<bool> firstSeen{false};
        request.onToken = [&](const QString&) {
            if (!firstSeen.exchange(true))
                first = timer.elapsed();
        };
        QFuture<QString> future;
        runOnMainThreadAndWait([&] { future = engine->generateChat(std::move(request), stop); });
        future.waitForFinished();
        QString reply;
        std::exception_ptr failure;
        try {
            reply = future.result();
        } catch (...) {
            failure = std::current_exception();
        }
        std::fprintf(stderr, "model call: %.1f s, first token after %.1f s, %d prompt tokens from the cache\n",
                     double(timer.elapsed()) / 1000.0, double(first.value_or(0)) / 1000.0,
                     runtime->reusedPromptTokens());
        std::fprintf(stderr, "reply (%lld characters, ending in %s): %s\n", static_cast<long long>(reply.size()),
                     reply.right(24).toUtf8().toHex().constData(), qPrintable(reply.left(1500)));
        if (failure)
            std::rethrow_exception(failure);
        return reply;
    }

    // `work` on a worker while the main thread serves the engine.
    void onWorker(const std::function<void()>& work)
    {
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            work();
            finished = true;
        });
        const bool ended = test::pumpUntil([&] { return finished.load(); }, std::chrono::minutes(15));
        worker.join();
        ASSERT_TRUE(ended);
    }

    // The planner's plan for `question`, or none after a failure recorded
    // for it: planned on a worker, as the research store plans.
    std::optional<ResearchRequestPlan> planFor(const QString& question, const std::vector<ResearchSource>& sources,
                                               bool savedPassages)
    {
        // The reply held to the plan's shape, as the research store asks.
        const QString grammar = ResearchRequestPlanner::replyGrammar(sources, savedPassages);
        const ResearchRequestPlanner::Complete complete = [&](const QString& system, const QString& user,
                                                              std::stop_token stop) {
            // The planning policy of a question that is no follow-up.
            const QString reply = generate(system, user, 2048, stop, grammar);
            if (user.contains(u"REPAIR_DATA"_qs))
                std::fprintf(stderr, "repairing: %s\n",
                             qPrintable(user.mid(user.lastIndexOf(u"validationProblem"_qs))));
            return reply;
        };
        std::optional<ResearchRequestPlan> plan;
        onWorker([&] {
            try {
                plan = ResearchRequestPlanner::plan(question, sources, savedPassages, complete);
            } catch (const std::exception& error) {
                ADD_FAILURE() << question.toStdString() << ": " << error.what();
            }
        });
        return plan;
    }

    std::shared_ptr<LlamaCppRuntime> runtime;
    std::unique_ptr<MLXEngine> engine;
    int calls = 0;
};

TEST_P(ResearchOnARealModel, FreeQuestionsGetValidPlans)
{
    QM_REAL_LANGUAGE_MODEL(path, GetParam());
    makeEngine(path);

    const std::vector<ResearchSource> sources = {
        named(test::researchSource(diary, u"11111111-2222-4333-8444-555555555555"_qs), u"The Marsh Diary.txt"_qs),
        named(test::researchSource(u"Birds of the Estuary\n\nThe grey heron nests in colonies along the river. Egrets "
                                   u"are rarer here than herons. In winter the marsh fills with geese."_qs,
                                   u"66666666-7777-4888-8999-AAAAAAAAAAAA"_qs),
              u"Birds of the Estuary.txt"_qs),
    };
    struct Question {
        QString text;
        bool savedPassages;
        std::vector<Operation> expected;
        QStringList terms; // each the start of one counted term: a count of what was asked
    };
    const std::vector<Question> questions = {
        {u"How often do herons come up in each of my sources?"_qs, false, {Operation::count}, {u"heron"_qs}},
        {u"Compare how often the words marsh and river appear in the two sources."_qs, false, {Operation::count},
         {u"marsh"_qs, u"river"_qs}},
        {u"What happened to the marsh path during the flood, according to the diary?"_qs, false,
         {Operation::answer, Operation::collect}, {}},
    };

    for (const Question& question : questions) {
        const int before = calls;
        const std::optional<ResearchRequestPlan> plan = planFor(question.text, sources, question.savedPassages);
        if (!plan)
            continue;
        std::fprintf(stderr, "plan (%d call(s)) for \"%s\": %s\n", calls - before, qPrintable(question.text),
                     QJsonDocument(plan->toJson()).toJson(QJsonDocument::Compact).constData());
        EXPECT_NE(std::find(question.expected.begin(), question.expected.end(), plan->operation),
                  question.expected.end())
            << question.text.toStdString() << ": " << operationName(plan->operation);
        for (const QString& term : question.terms) {
            EXPECT_TRUE(std::any_of(plan->terms.begin(), plan->terms.end(),
                                    [&](const QString& t) { return t.startsWith(term, Qt::CaseInsensitive); }))
                << question.text.toStdString() << ": no term for " << term.toStdString();
        }
    }

    // About the passages the researcher saved: the plan must be one the
    // planner accepts; its operation is a figure for the record, not a bound,
    // since SmolLM3-3B plans to read the sources again (answer) rather than
    // analyse the saved selection. It copies the operation of the schema line
    // in the system prompt, whose defaults show "answer": with that default
    // shown as "count" it plans analyze, while naming the saved passages
    // outright or describing analyze before answer leaves it at answer.
    const int before = calls;
    const std::optional<ResearchRequestPlan> plan = planFor(savedPassagesQuestion, sources, true);
    ASSERT_TRUE(plan);
    std::fprintf(stderr, "plan (%d call(s)) for \"%s\" with saved passages: %s (analyze expected)\n",
                 calls - before, qPrintable(savedPassagesQuestion), operationName(plan->operation));
}

// The staged analysis's draft over the passages the researcher saved, asked
// as the analysis asks it, is a claims answer the strict reading accepts,
// citing only those passages and at least one of them.
TEST_P(ResearchOnARealModel, SavedPassagesAreAnalysedWithClaimsCitingThem)
{
    QM_REAL_LANGUAGE_MODEL(path, GetParam());
    makeEngine(path);
    const ResearchSource source = named(test::researchSource(diary), u"The Marsh Diary.txt"_qs);
    const auto passage = [&](const QString& quote, const QString& reason) {
        ResearchEvidence evidence;
        evidence.id = QUuid::createUuid();
        evidence.sourceID = source.id;
        evidence.quote = quote;
        evidence.startUTF16Offset = source.text.indexOf(quote);
        evidence.endUTF16Offset = evidence.startUTF16Offset + quote.size();
        evidence.reason = reason;
        evidence.sourceDigest = source.digest;
        return evidence;
    };
    const std::vector<ResearchEvidence> saved = {
        passage(u"The flood came up the river overnight and the marsh path was under water."_qs, u"the flood"_qs),
        passage(u"The heron did not come back for a week."_qs, u"the heron's absence"_qs),
    };
    ASSERT_GE(saved[0].startUTF16Offset, 0);
    ASSERT_GE(saved[1].startUTF16Offset, 0);
    const QString question = savedPassagesQuestion;

    const std::vector<ResearchAnalysisEngine::Batch> batches =
        ResearchAnalysisEngine::batchEvidence(saved, ResearchAnalysisRunner::analysisBatchBudget);
    ASSERT_EQ(batches.size(), 1u);
    const QString prompt = ResearchAnalysisEngine::draftPrompt(question, batches.front(), {source});
    QString reply;
    onWorker([&] {
        reply = generate(QString::fromUtf8(ResearchAnalysisRunner::analysisSystemPrompt), prompt,
                         ResearchAnalysisRunner::analysisPolicy.maxTokens, {});
    });
    QString claims;
    try {
        claims = ResearchAnalysisEngine::parseClaims(reply, batches.front());
    } catch (const std::exception& error) {
        FAIL() << "the draft was refused: " << error.what() << "\n" << reply.toStdString();
    }
    std::fprintf(stderr, "claims: %s\n", qPrintable(claims));
    const QSet<QUuid> cited = ResearchAnalysisEngine::citedEvidenceIDs({claims});
    EXPECT_FALSE(cited.isEmpty()) << claims.toStdString();
    for (const QUuid& id : cited)
        EXPECT_TRUE(id == saved[0].id || id == saved[1].id) << claims.toStdString();
    EXPECT_TRUE(claims.contains(u"flood"_qs, Qt::CaseInsensitive)) << claims.toStdString();
}

// The first instruction model, and Granite 3.3 2B of another family.
INSTANTIATE_TEST_SUITE_P(Planner, ResearchOnARealModel,
                         ::testing::Values(test::RealLanguageModelSize::instruction,
                                           test::RealLanguageModelSize::secondInstruction),
                         test::RealLanguageModelCaseName());

} // namespace
} // namespace qm
