// SPDX-License-Identifier: GPL-3.0-or-later
// The translation client as the application wires it: over the real engine
// with a scripted model runtime, reachable from dictation's translate step.
#include "translation/TranslationWiring.h"

#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "documents/DocumentsModule.h"
#include "llm/MeetingAssistant.h"
#include "llm/LlmModule.h"
#include "llm/MLXEngine.h"
#include "llm/ScriptedLlmRuntime.h"
#include "platform/UserDefaults.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "support/OnWorker.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "translation/ClientTextTranslation.h"
#include "support/documents/TestDocumentReader.h"
#include "translation/engine/EngineServices.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationWorkPools.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class TranslationWiringTest : public ::testing::Test {
protected:
    TranslationWiringTest()
    {
        LocalResourceEnvironment machine;
        machine.physicalMemoryBytes = 32ull << 30;
        MLXEngineDependencies deps;
        deps.runtime = runtime;
        deps.resources = LocalResourceCoordinator::create(LocalComputeCoordinator::create(), machine);
        deps.limits = [] { return ResourceLimits{32ull << 30}; };
        deps.installedFile = [](const LanguageModelPack& pack) {
            return std::optional<QString>(u"/models/"_qs + pack.fileName);
        };
        engine = std::make_unique<MLXEngine>(std::move(deps));
        runtime->pieces = {u"Good"_qs, u" morning"_qs};
    }

    ~TranslationWiringTest() override
    {
        // The next test starts from services of its own.
        TranslationEngine::EngineServices::install({});
        TranslationClient::setCurrent(TranslationClient::live());
    }

    std::shared_ptr<test::ScriptedLlmRuntime> runtime = std::make_shared<test::ScriptedLlmRuntime>();
    std::unique_ptr<MLXEngine> engine;
    AppContext context;
    test::TestDocumentReader documents;
};

TEST_F(TranslationWiringTest, TheLiveClientTranslatesThroughTheEngine)
{
    MeetingAssistant brief(*engine, UserDefaults::standard());
    const TranslationModule module = wireTranslation(context, LlmModule{*engine, {}, brief}, DocumentsModule{documents.reader});
    const QString translation = test::onWorker([] {
        const TranslationClient client = TranslationClient::current();
        const std::optional<TranslationClient::Server> server = client.detectServer();
        return client.translate(u"Guten Morgen"_qs, u"de"_qs, u"en"_qs, *server, false,
                                TranslationClient::Style::natural, {});
    });
    EXPECT_EQ(translation, u"Good morning"_qs);
    std::lock_guard lock(runtime->mutex);
    ASSERT_FALSE(runtime->lastMessages.empty());
    EXPECT_EQ(runtime->lastMessages.back().content, u"Guten Morgen"_qs);
    EXPECT_TRUE(module.translationClient.detectServer().has_value());
    // The jobs role is the module's controller, and the views' requests run
    // on its threads.
    EXPECT_EQ(context.translationJobs.get(), &module.jobs);
    EXPECT_EQ(module.translationClient.workers, &module.jobs.pools().requests);
    // A remote server is reached through the client the root hands in (the
    // built-in model above needed its clock and machine probe).
    EXPECT_NE(TranslationEngine::EngineServices::current().http, nullptr);
}

TEST_F(TranslationWiringTest, DictationsTranslateStepUsesTheClientItIsHanded)
{
    MeetingAssistant brief(*engine, UserDefaults::standard());
    const TranslationModule module = wireTranslation(context, LlmModule{*engine, {}, brief}, DocumentsModule{documents.reader});
    ASSERT_TRUE(context.textTranslation->isPartOfBuild());
    EXPECT_EQ(test::onWorker([this] { return context.textTranslation->translate(u"Guten Morgen"_qs, std::nullopt,
                                                                                  u"en"_qs); }),
              std::optional(u"Good morning"_qs));
    // A client that finds no backend gives up the translation.
    ClientTextTranslation withoutBackEnd(TranslationClient::test());
    EXPECT_EQ(withoutBackEnd.translate(u"Guten Morgen"_qs, u"de"_qs, u"en"_qs, {}), std::nullopt);
    ScopedTranslationClient scope(TranslationClient::test());
    EXPECT_EQ(TranslationClient::current().translate(u"x"_qs, std::nullopt, u"ru"_qs, {}, true,
                                                     TranslationClient::Style::literal, {}),
              u"x"_qs);
}

// Product health is wired before translation: the jobs take the object the
// context holds then, and a role put in the context afterwards reaches none
// of their reports.
TEST_F(TranslationWiringTest, TheJobsReportToTheProductHealthOfTheirWiring)
{
    auto wiredHealth = std::make_shared<test::FakeProductHealthControl>();
    context.productHealth = wiredHealth;
    MeetingAssistant brief(*engine, UserDefaults::standard());
    const TranslationModule module = wireTranslation(context, LlmModule{*engine, {}, brief}, DocumentsModule{documents.reader});
    auto laterHealth = std::make_shared<test::FakeProductHealthControl>();
    context.productHealth = laterHealth;
    module.jobs.recordUsage(u"job.translate.started"_qs, {}, {});
    module.jobs.reportTaskSucceeded(false);
    ASSERT_EQ(wiredHealth->events.size(), 1);
    EXPECT_EQ(std::get<0>(wiredHealth->events.front()), u"job.translate.started"_qs);
    EXPECT_EQ(wiredHealth->succeeded, QList<FeedbackContext>{FeedbackContext::translation});
    EXPECT_TRUE(laterHealth->events.isEmpty());
    EXPECT_TRUE(laterHealth->succeeded.isEmpty());
}

TEST(TranslationClientTest, LiveDetectionReadsTheChosenModelEveryTime)
{
    const TranslationClient client = TranslationClient::live();
    SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), u" \n "_qs);
    EXPECT_EQ(client.detectServer()->model, u"gemma4-e2b-4bit"_qs);
    SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), u"  qwen3-made-up\n"_qs);
    EXPECT_EQ(client.detectServer()->model, u"qwen3-made-up"_qs);
    EXPECT_EQ(client.detectServer()->label, u"Built-in MLX engine"_qs);
}

} // namespace
} // namespace qm
