// SPDX-License-Identifier: GPL-3.0-or-later
// The quick answer and the Ask bar on a real instruction model (the
// application's smallest pinned model when the hub serves it, else SmolLM3-3B
// turned into GGUF), over a meeting transcript: the answer carries the fact
// and cites the passage it came from, passing the citation check after at
// most the one rewrite, or it is the fixed sentence that the answer could not
// be verified; an uncited draft is never shown. The Ask bar reaches the same
// engine through its own flow. The figures (time to first token, pieces per
// second, each draft, whether the rewrite ran) are printed.
#include "assistant/askbar/answer/AskBarViewModel.h"
#include "assistant/askbar/answer/MemoryAskBarSurroundings.h"
#include "assistant/prompt/AssistantContextPromptBuilding.h"
#include "base/WorkPool.h"
#include "core/settings/SettingsKeys.h"
#include "library/SemanticSearch.h"
#include "llm/MLXEngine.h"
#include "llm/query/LLMQuery.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/NoEmbeddingProvider.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "support/EventLoop.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace qm {
namespace {

const QString meeting =
    u"[Speaker A] Good morning, this is the budget meeting for March. [Speaker B] The marketing budget for the "
    u"spring campaign is forty thousand euros. Dana approved it this morning, on the condition that half goes to "
    u"the trade fair in Lyon. [Speaker A] Then we book the stand by Friday. [Speaker C] The printing of the "
    u"brochures costs another three thousand euros and comes out of the same budget. [Speaker D] I will ask the "
    u"printer in Grenoble for a second offer before Wednesday. [Speaker A] Good. The next meeting is on the "
    u"twelfth of April."_qs;

// The engine's generations as the quick answer makes them, with each one's
// first-piece time and piece rate printed.
struct MeasuredEngine {
    std::unique_ptr<MLXEngine> engine;
    std::atomic<int> generations{0};

    QFuture<QString> generate(ChatRequest request, std::stop_token stop)
    {
        ++generations;
        auto timer = std::make_shared<QElapsedTimer>();
        auto pieces = std::make_shared<int>(0);
        auto first = std::make_shared<qint64>(-1);
        timer->start();
        request.onToken = [timer, pieces, first](const QString&) {
            if (++*pieces == 1)
                *first = timer->elapsed();
        };
        return engine->generateChat(std::move(request), std::move(stop))
            .then([timer, pieces, first](const QString& reply) {
                const double seconds = double(timer->elapsed()) / 1000.0;
                const double decoding = seconds - double(*first) / 1000.0;
                std::fprintf(stderr, "generation: %.1f s, first piece after %.1f s, %d pieces, %.1f pieces/s\n",
                             seconds, double(*first) / 1000.0, *pieces,
                             decoding > 0 ? double(*pieces - 1) / decoding : 0.0);
                std::fprintf(stderr, "  reply: %s\n", qPrintable(reply));
                return reply;
            });
    }
};

class CitedAnswersOnARealModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        SettingsKeys::assistantThinking.write(UserDefaults::standard(), false);
        services.generate = [this](ChatRequest request, std::stop_token stop) {
            return measured.generate(std::move(request), std::move(stop));
        };
        services.search = &search;
        services.promptBuilding = [this] { return &building; };
        services.builtinModelSetting = [] { return u"gemma4-e2b-4bit"_qs; };
    }

    void TearDown() override
    {
        if (measured.engine) {
            QFuture<void> drained = measured.engine->shutdown();
            test::pumpUntil([&] { return drained.isFinished(); });
        }
    }

    // The quick answer on a worker, as its callers run it, while the main
    // thread serves the engine.
    LLMQuery::AskResult ask(const QString& question, const LLMQuery::LayeredContext& context)
    {
        std::optional<LLMQuery::AskResult> result;
        std::exception_ptr failure;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            try {
                result = LLMQuery::ask(question, context, std::nullopt, {}, services, {});
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
        });
        const bool finished = test::pumpUntil([&] { return done.load(); }, std::chrono::minutes(15));
        worker.join();
        EXPECT_TRUE(finished);
        if (failure)
            std::rethrow_exception(failure);
        return *result;
    }

    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    SemanticSearch search{SemanticSearch::Options{std::nullopt, std::make_shared<NoEmbeddingProvider>(), {}},
                          *coordinator};
    AssistantContextPromptBuilding building;
    MeasuredEngine measured;
    LLMQuery::Services services;
};

// The words the quick answer shows when neither its draft nor the one rewrite
// is fully cited.
const QString unverified = u"I couldn't verify the answer against the attached sources. Please try again; your files "
                           u"were not sent anywhere."_qs;

// The road to a cited answer is the model's to take; what the check lets
// through is the system's. Either the answer carries the fact and a citation
// it validated, or it is the fixed sentence: never an uncited draft. The first
// case is the pass; the second is told as a skip at the end.
TEST_F(CitedAnswersOnARealModel, TheQuickAnswerAndTheAskBarCiteTheTranscriptOrSayTheyCouldNot)
{
    QM_REAL_LANGUAGE_MODEL(path, test::RealLanguageModelSize::instruction);
    measured.engine = std::make_unique<MLXEngine>(test::realEngineStandingInFor(path, 8192));
    QStringList unverifiedRoads;

    {
        SCOPED_TRACE("the quick answer over the transcript");
        LLMQuery::LayeredContext context;
        context.fullSource = meeting;
        context.sourceTitle = u"Budget meeting March"_qs;
        const LLMQuery::AskResult result = ask(u"How big is the marketing budget for the spring campaign?"_qs, context);
        std::fprintf(stderr, "quick answer after %d generation(s) (2: the rewrite ran): %s\n",
                     measured.generations.load(), qPrintable(result.text));
        EXPECT_EQ(result.citationValidationVersion, LLMQuery::citationValidationVersion);
        EXPECT_TRUE(result.retrievalWasUsed);
        EXPECT_LE(measured.generations.load(), 2); // the draft and at most one rewrite
        if (result.text == unverified) {
            EXPECT_TRUE(result.citations.empty());
            EXPECT_EQ(measured.generations.load(), 2);
            unverifiedRoads << u"the quick answer"_qs;
        } else {
            ASSERT_FALSE(result.citations.empty()) << result.text.toStdString();
            EXPECT_EQ(result.citations.front().sourceName, u"Budget meeting March"_qs);
            EXPECT_TRUE(result.text.contains(u"40"_qs) || result.text.contains(u"forty"_qs, Qt::CaseInsensitive))
                << result.text.toStdString();
            EXPECT_TRUE(result.text.contains(u"[QM-CIT:"_qs + result.citations.front().id + u']'))
                << result.text.toStdString();
        }
    }

    {
        SCOPED_TRACE("the Ask bar over the same transcript as its tracked source");
        measured.generations = 0;
        MemoryAskBarSurroundings surroundings;
        TrackedSource source;
        source.id = QUuid::createUuid();
        source.title = u"Budget meeting March"_qs;
        source.transcript = meeting;
        source.status = TrackedSource::Status::ready;
        surroundings.active = source;
        surroundings.sourceIDs = {source.id.toString(QUuid::WithoutBraces)};
        InMemoryUserDefaults defaults;
        WorkPool work{1};
        AskBarViewModel model{{&surroundings, &defaults, AskBarViewModel::builtinAsker(services), &work}};
        model.setQuestion(u"Who will ask the printer for a second offer, and by when?"_qs);
        model.submit();
        ASSERT_TRUE(model.isThinking());
        ASSERT_TRUE(test::pumpUntil([&] { return !model.isThinking(); }, std::chrono::minutes(15)));
        std::fprintf(stderr, "Ask bar after %d generation(s): %s\n", measured.generations.load(),
                     qPrintable(model.answer()));
        EXPECT_FALSE(model.hasError()) << model.errorText().toStdString();
        EXPECT_GE(measured.generations.load(), 1); // the answer came from the engine
        if (model.answer() == unverified) {
            EXPECT_FALSE(model.hasValidatedCitations());
            unverifiedRoads << u"the Ask bar"_qs;
        } else {
            EXPECT_TRUE(model.hasValidatedCitations()) << model.answer().toStdString();
            EXPECT_TRUE(model.answer().contains(u"Wednesday"_qs)) << model.answer().toStdString();
        }
        work.drain();
    }
    // The stand-in's drafts, not the check: said as a skip, not hidden as a pass.
    if (!unverifiedRoads.isEmpty())
        GTEST_SKIP() << unverifiedRoads.join(u" and "_qs).toStdString()
                     << ": the model's drafts were not fully cited, so the fixed sentence was shown";
}

} // namespace
} // namespace qm
