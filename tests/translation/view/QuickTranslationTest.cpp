// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/WorkspaceFixture.h"

#include "platform/http/HttpError.h"
#include "support/FailureCauseCases.h"
#include "speech/translation/AppleTranslator.h"
#include "speech/translation/TranslationSessionProvider.h"
#include "translation/view/CauseCarriers.h"
#include "translation/view/QuickActivityGate.h"

#include <QSignalSpy>

#include <chrono>
#include <stdexcept>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// A system translation service with a host on screen: it answers each
// request with `answer`, or fails when `fails` is set, and counts the texts.
class FakeTranslationProvider final : public TranslationSessionProvider {
public:
    bool exists() const override { return true; }
    void translate(const QString& text, const TranslationConfiguration&, Completion completion) override
    {
        texts.append(text);
        if (fails)
            completion({}, std::make_exception_ptr(std::runtime_error("service failed")));
        else
            completion(answer, nullptr);
    }
    QString answer = u"Hallo vom System"_qs;
    bool fails = false;
    QStringList texts;
};

class QuickTranslationTest : public WorkspaceTest {
protected:
    void typeAndTranslate(const QString& text)
    {
        workspace().quick()->chooseQuickTarget(u"de"_qs);
        workspace().quick()->setQuickInput(text);
        workspace().quick()->startQuickTranslation();
    }
    // Runs `step` on the run's worker, then everything it handed back.
    void onWorker(ScriptedChunked::Step step)
    {
        chunked.step(std::move(step));
        drainMainThread();
    }
};

TEST(QuickActivityGateTest, LetsOneTickThroughPerInterval)
{
    ManualClock clock;
    QuickActivityGate gate(clock);
    QList<int> published;
    for (int tick = 0; tick <= 6; ++tick) {
        if (gate.shouldPublish(1.0))
            published.append(tick * 400);
        clock.advance(400ms);
    }
    EXPECT_EQ(published, (QList<int>{0, 1200, 2400}));
}

// Partial texts stream in under "Receiving translation…"; activity ticks
// every 0.4 s change the status at 0 s and 1.2 s only; the end clears the
// busy flag and records the success.
TEST_F(QuickTranslationTest, PartialTextsStreamInAndActivityIsThrottled)
{
    typeAndTranslate(u"Good morning"_qs);
    EXPECT_TRUE(workspace().quick()->quickIsTranslating());
    EXPECT_EQ(workspace().quick()->quickStatus(), u"Starting local model…"_qs);
    EXPECT_FALSE(workspace().quick()->languageMenusEnabled());
    EXPECT_FALSE(workspace().quick()->swapEnabled());
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= (1)));
    const TranslationEngine::ChunkedRequest request = chunked.request(0);
    EXPECT_EQ(request.text, u"Good morning"_qs);
    EXPECT_EQ(request.sourceLanguage, std::nullopt);
    EXPECT_EQ(request.targetLanguage, u"de"_qs);
    EXPECT_EQ(request.server.model, u"gemma4-e2b-4bit"_qs);
    EXPECT_EQ(request.maxChunkCharacters, 12000);
    EXPECT_EQ(request.numCtx, 8192);

    QList<int> statusAt;
    for (int tick = 0; tick < 4; ++tick) {
        workspace().quick()->chooseQuickTarget(u"fr"_qs); // shut during the run: no effect
        onWorker([this](const TranslationEngine::ChunkedRequest& r) { r.onActivity(); });
        if (workspace().quick()->quickStatus() == u"Model active · generating locally…"_qs)
            statusAt.append(tick * 400);
        // Mark the status so the next accepted tick shows as a change.
        onWorker([](const TranslationEngine::ChunkedRequest& r) { r.onPartial(u"Guten"_qs); });
        clock.advance(400ms);
    }
    EXPECT_EQ(statusAt, (QList<int>{0, 1200}));
    EXPECT_EQ(workspace().quick()->quickTarget(), u"de"_qs);
    EXPECT_EQ(workspace().quick()->quickStatus(), u"Receiving translation…"_qs);
    EXPECT_EQ(workspace().quick()->quickOutput(), u"Guten"_qs);

    chunked.reply(u"Guten Morgen"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace().quick()->quickIsTranslating()));
    EXPECT_EQ(workspace().quick()->quickOutput(), u"Guten Morgen"_qs);
    EXPECT_FALSE(workspace().quick()->hasQuickError());
    EXPECT_EQ(health->succeeded, QList<FeedbackContext>{FeedbackContext::translation});
    EXPECT_TRUE(workspace().quick()->languageMenusEnabled());
}

// Stop and a new Translate: only the new run's text and end reach the panel.
TEST_F(QuickTranslationTest, StopAndANewRunShowOnlyTheNewRunsText)
{
    typeAndTranslate(u"First text"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= (1)));
    workspace().quick()->stopQuickTranslation();
    EXPECT_FALSE(workspace().quick()->quickIsTranslating());
    EXPECT_EQ(workspace().quick()->quickStatus(), QString());
    workspace().quick()->setQuickInput(u"Second text"_qs);
    workspace().quick()->startQuickTranslation();
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= (2)));
    onWorker([](const TranslationEngine::ChunkedRequest& r) { r.onPartial(u"Zweiter"_qs); });
    EXPECT_EQ(workspace().quick()->quickOutput(), u"Zweiter"_qs);
    chunked.reply(u"Zweiter Text"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace().quick()->quickIsTranslating()));
    EXPECT_EQ(workspace().quick()->quickOutput(), u"Zweiter Text"_qs);
    EXPECT_EQ(chunked.request(1).text, u"Second text"_qs);
    // A start while a run is going does nothing.
    const int generation = workspace().quick()->quickGeneration();
    workspace().quick()->startQuickTranslation();
    workspace().quick()->startQuickTranslation();
    EXPECT_EQ(workspace().quick()->quickGeneration(), generation + 1);
    workspace().quick()->startQuickTranslation();
    EXPECT_EQ(workspace().quick()->quickGeneration(), generation + 1);
    workspace().quick()->stopQuickTranslation();
}

// Clear during a run stops it and empties the panel; the stopped run's end
// changes nothing later.
TEST_F(QuickTranslationTest, ClearDuringARunStopsItAndEmptiesThePanel)
{
    typeAndTranslate(u"Text"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= (1)));
    const int generation = workspace().quick()->quickGeneration();
    workspace().quick()->clearQuickText();
    EXPECT_EQ(workspace().quick()->quickGeneration(), generation + 1);
    EXPECT_FALSE(workspace().quick()->quickIsTranslating());
    EXPECT_TRUE(workspace().quick()->quickInput().isEmpty());
    drainMainThread();
    EXPECT_TRUE(workspace().quick()->quickOutput().isEmpty());
    EXPECT_FALSE(workspace().quick()->hasQuickError());
    EXPECT_TRUE(health->failures.isEmpty());
}

// Closing the workspace during a run stops the run on its thread instead of
// leaving it to hold a request thread until the application ends; what it
// hands back later finds no panel, and the threads serve the next workspace.
TEST_F(QuickTranslationTest, ClosingTheWorkspaceDuringARunStopsTheRun)
{
    typeAndTranslate(u"Text"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= 1));
    model.reset();
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.cancelledCalls() == 1));
    drainMainThread();
    EXPECT_TRUE(health->succeeded.isEmpty());
    EXPECT_TRUE(health->failures.isEmpty());

    typeAndTranslate(u"Again"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= 2));
    chunked.reply(u"Wieder"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace().quick()->quickIsTranslating()));
    EXPECT_EQ(workspace().quick()->quickOutput(), u"Wieder"_qs);
}

// Without the model on disk, quick text says so and where to download it,
// not "Translation could not finish".
TEST_F(QuickTranslationTest, AModelThatIsNotDownloadedIsNamedWithItsAction)
{
    typeAndTranslate(u"Text"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= (1)));
    chunked.fail(std::make_exception_ptr(
        std::runtime_error("Gemma 4 E2B is not downloaded yet. Prepare it in Settings › Models.")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace().quick()->quickIsTranslating()));
    ASSERT_TRUE(workspace().quick()->hasQuickError());
    EXPECT_EQ(workspace().quick()->errorCardText(),
              u"The local AI model is not downloaded yet. Download it in Models & Quality."_qs);
}

// Quick text names the cause of a failure in its own words (a text too long
// for the model is not "check Models & Quality"), in every language: the
// cause the engine's error carries whatever words come with it (none, another
// language's), and the cause that words from outside name.
TEST_F(QuickTranslationTest, AFailureOfAKnownCauseReadsAsThatCause)
{
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const CauseCarrier& carrier : causeCarriers()) {
            for (const test::FailureCauseCase& cause : test::failureCauseCases()) {
                SCOPED_TRACE(std::string(language) + " · " + carrier.name + " · " + cause.name);
                const int before = chunked.calls();
                typeAndTranslate(u"Text "_qs + QString::fromUtf8(cause.name) + QString::fromLatin1(language)
                                 + QString::fromUtf8(carrier.name));
                ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() > before));
                chunked.fail(carrier.error(cause));
                ASSERT_TRUE(QM_PUMP_UNTIL(!workspace().quick()->quickIsTranslating()));
                EXPECT_EQ(workspace().quick()->errorCardText(), cause.sentence());
            }
        }
    }
}

// The run's failures: a time-out shows its text; a blank reply shows the
// error card (not blanks) and reports engineFailed.
TEST_F(QuickTranslationTest, FailuresAndBlankRepliesShowTheErrorCard)
{
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    typeAndTranslate(u"Text"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= (1)));
    chunked.fail(std::make_exception_ptr(HttpError(HttpError::Kind::TimedOut)));
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace().quick()->quickIsTranslating()));
    ASSERT_TRUE(workspace().quick()->hasQuickError());
    const QString timedOut = HttpError::messageFor(HttpError::Kind::TimedOut);
    EXPECT_TRUE(workspace().quick()->errorCardText().contains(timedOut)) << workspace().quick()->errorCardText().toStdString();
    ASSERT_EQ(health->failures.size(), 1);
    EXPECT_EQ(health->failures[0].second, FeedbackErrorCode::timeout);
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    EXPECT_EQ(workspace().quick()->errorCardText(), u"Translation could not finish. Check Models & Quality and try again."_qs);

    workspace().quick()->startQuickTranslation();
    EXPECT_FALSE(workspace().quick()->hasQuickError());
    ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= (2)));
    chunked.reply(u"   "_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace().quick()->quickIsTranslating()));
    EXPECT_TRUE(workspace().quick()->hasQuickError());
    EXPECT_TRUE(workspace().quick()->quickOutput().isEmpty());
    EXPECT_EQ(workspace().quick()->errorCardText(), u"Translation could not finish. Check Models & Quality and try again."_qs);
    ASSERT_EQ(health->failures.size(), 2);
    EXPECT_EQ(health->failures[1].second, FeedbackErrorCode::engineFailed);
    EXPECT_TRUE(health->succeeded.isEmpty());
}

// The route table: the system translator takes short natural texts where
// its provider exists; long texts, other styles, reasoning and a failing
// translator take the model route without an error.
TEST_F(QuickTranslationTest, ShortNaturalTextsTakeTheSystemTranslator)
{
    auto provider = std::make_shared<FakeTranslationProvider>();
    AppleTranslator translator(provider, clock);
    translator.setReady(true);
    // The host on screen serves every request as it comes.
    QObject::connect(&translator, &AppleTranslator::requestNonceChanged, &translator, &AppleTranslator::handleSession,
                     Qt::QueuedConnection);
    QuickTranslationServices services = liveQuickTranslationServices(translator);
    services.translateChunked = chunked.function();
    services.contextSize = [](const TranslationEngine::Server&) { return 4096; };
    services.clock = &clock;
    TranslateWorkspaceEnvironment env = environment();
    env.quick = services;
    model = std::make_unique<TranslateViewModel>(env);

    struct Case {
        const char* name;
        qsizetype length;
        const char* style;
        bool fails;
        bool systemRoute;
    };
    const Case cases[] = {
        {"3,999 characters, natural", 3999, "natural", false, true},
        {"4,000 characters", 4000, "natural", false, false},
        {"literary style", 20, "literary", false, false},
        {"a failing translator", 20, "natural", true, false},
    };
    int modelCalls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsKeys::translateStyleRaw.write(defaults, QString::fromUtf8(c.style));
        provider->fails = c.fails;
        // "é" as a letter and a combining accent: two code units, one character.
        typeAndTranslate(QString(c.length, u'e').replace(0, 1, u"e\u0301"_qs));
        if (c.systemRoute) {
            ASSERT_TRUE(QM_PUMP_UNTIL(!workspace().quick()->quickIsTranslating()));
            EXPECT_EQ(workspace().quick()->quickOutput(), u"Hallo vom System"_qs);
        } else {
            ++modelCalls;
            ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= modelCalls));
            chunked.reply(u"Vom Modell"_qs);
            ASSERT_TRUE(QM_PUMP_UNTIL(!workspace().quick()->quickIsTranslating()));
            EXPECT_EQ(workspace().quick()->quickOutput(), u"Vom Modell"_qs);
        }
        EXPECT_FALSE(workspace().quick()->hasQuickError());
    }
    EXPECT_EQ(provider->texts.size(), 2);
}

// Extra reasoning asked of a backend that reasons skips the system
// translator; the same request without a backend tries it.
TEST_F(QuickTranslationTest, EffectiveReasoningSkipsTheSystemTranslator)
{
    QuickTranslationRequest request;
    request.text = u"Hi"_qs;
    request.thinkingRequested = true;
    EXPECT_TRUE(quickTakesSystemTranslator(request, TranslationEngine::Style::natural, true));
    request.chosenServer = TranslationEngine::builtInServer(u"Qwen3-8B"_qs);
    EXPECT_FALSE(quickTakesSystemTranslator(request, TranslationEngine::Style::natural, true));
    request.thinkingRequested = false;
    EXPECT_TRUE(quickTakesSystemTranslator(request, TranslationEngine::Style::natural, true));
    EXPECT_FALSE(quickTakesSystemTranslator(request, TranslationEngine::Style::natural, false));
}

} // namespace
} // namespace qm::test
