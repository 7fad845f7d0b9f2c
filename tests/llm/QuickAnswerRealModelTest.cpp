// SPDX-License-Identifier: GPL-3.0-or-later
// Opt-in: a quick answer from a real pinned model. QM_WHISPER_MODEL_DIR names
// the folder of real model files; when it holds one of the pinned GGUF files
// (its size and digest as pinned), the model answers a question of general
// knowledge through the whole path: the quick answer, the engine, llama.cpp.
#include "llm/query/LLMQuery.h"

#include "core/settings/SettingsKeys.h"
#include "library/SemanticSearch.h"
#include "llm/Admission.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/MLXEngine.h"
#include "models/LanguageModelPacks.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAssistantPromptBuilding.h"
#include "support/models/PinnedLanguageModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qm {
namespace {

TEST(QuickAnswerRealModelTest, TheCapitalOfFranceIsParis)
{
    // An unset variable leads to a skip, not a failure, just as a folder without a pinned model
    // does.
    const QString folder = qEnvironmentVariable("QM_WHISPER_MODEL_DIR");
    const std::optional<std::pair<BuiltinModel, QString>> found =
        folder.isEmpty() ? std::nullopt : test::pinnedModelIn(QDir(folder));
    if (!found)
        GTEST_SKIP() << "skipped: set QM_WHISPER_MODEL_DIR to a folder holding a pinned GGUF model to run it";
    const auto [model, path] = *found;
    // The model is measured against this computer's own limits, and a refusal skips the test with
    // the reason given.
    const Admission admission = Admission::evaluate(model, ResourceLimits::current());
    if (!admission.isAllowed)
        GTEST_SKIP() << "skipped: " << admission.message.toStdString();

    MLXEngine engine(test::realEngineOver(path));
    // The question is asked without a server, so the model comes from this setting. It must name
    // the model whose file the engine was opened on.
    SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), BuiltinModels::id(model));
    SettingsKeys::assistantThinking.write(UserDefaults::standard(), false);

    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    // The context of the question is empty, so the search and the prompt building only complete
    // the services. The check of retrievalWasUsed below confirms that retrieval stayed out.
    SemanticSearch search({std::nullopt, nullptr, {}}, *coordinator);
    test::FakeAssistantPromptBuilding builder;
    LLMQuery::Services services;
    services.generate = [&engine](ChatRequest request, std::stop_token stop) {
        return engine.generateChat(std::move(request), std::move(stop));
    };
    services.search = &search;
    services.promptBuilding = [&builder] { return &builder; };
    services.builtinModelSetting = [] { return SettingsKeys::builtinLLMModelRaw.read(); };

    std::optional<LLMQuery::AskResult> result;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    // LLMQuery::ask refuses the main thread, so it runs on a worker while the main thread pumps
    // events. An exception leaving the worker would end the process, hence it is carried over.
    std::thread worker([&] {
        try {
            result = LLMQuery::ask(u"What is the capital of France?"_qs, {}, std::nullopt, {}, services);
        } catch (...) {
            failure = std::current_exception();
        }
        // Set last, after the result or the failure is stored, so whoever sees it true can read
        // either.
        done = true;
    });
    const bool finished = test::pumpUntil([&] { return done.load(); }, std::chrono::minutes(5));
    // Joined before any assertion can return, because destroying a thread that is still joinable
    // ends the process.
    worker.join();
    ASSERT_TRUE(finished);
    if (failure)
        std::rethrow_exception(failure);
    // Looks for the name only, since a real model may phrase its sentence in many ways.
    EXPECT_TRUE(result->text.contains(u"Paris"_qs)) << result->text.toStdString();
    EXPECT_FALSE(result->retrievalWasUsed);

    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(test::pumpUntil([&] { return drained.isFinished(); }));
    // The standard settings are shared by the whole process, so the model chosen for this test is
    // replaced at its end.
    SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), u"gemma4-e2b-4bit"_qs);
}

} // namespace
} // namespace qm
