// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/answer/AskBarViewModel.h"

#include "ScriptedAskEngine.h"
#include "assistant/askbar/answer/MemoryAskBarSurroundings.h"
#include "base/WorkPool.h"
#include "core/settings/SettingsKeys.h"
#include "llm/BuiltinModel.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Puts questions to a view model whose engine is scripted, and checks the state, the speech and
// the log lines that result. A question goes from AskFlow::ask through the view model to the
// engine on a work pool thread, and drafts and answers come back to the main thread. A test
// therefore has to settle or pump before it reads the outcome. Gates hold a request at a known
// point, so that it can be replaced, reset, cleared or outlived while it still runs.
const QString noAnswer = u"Engine returned no answer. Try again, or check the offline engine status."_qs;

// The id has to match the one inside a marker, as "c1" does in "[QM-CIT:c1]", for the marker to be
// resolved.
AssistantRAGCitation citation(const QString& id)
{
    AssistantRAGCitation cited;
    cited.id = id;
    cited.sourceName = u"Episode"_qs;
    return cited;
}

// A view model over a scripted engine, with every answer it ever showed.
struct AskFlow {
    ScriptedAskEngine engine;
    MemoryAskBarSurroundings surroundings;
    InMemoryUserDefaults defaults;
    // Two threads: a replaced question may still be ending while the next runs.
    WorkPool work{2};
    // The model is given pointers to the members above, so it is declared after them and destroyed
    // before them.
    AskBarViewModel model{{&surroundings, &defaults, engine.asker(), &work}};
    QStringList shownAnswers;

    AskFlow()
    {
        QObject::connect(&model, &AskBarViewModel::answerChanged, &model, [this] {
            // The answer also changes when it is emptied. Such changes are skipped, so the list
            // holds just drafts and answers.
            if (!model.answer().isEmpty())
                shownAnswers << model.answer();
        });
    }

    void ask(const QString& question)
    {
        model.setQuestion(question);
        model.submit();
    }
    // Waits until every request handed to the engine has ended and its
    // results reached the main thread.
    ::testing::AssertionResult settle(int requests)
    {
        // The engine's count runs over the whole life of the flow and includes requests that ended
        // by throwing. A test's second question therefore needs settle(2), not settle(1).
        auto ended = pumpUntil([&] { return engine.finished() >= requests; });
        drainMainThread();
        return ended;
    }
};

TEST(AskBarViewModelTest, OnlyTheNewestRequestWritesTheState)
{
    AskFlow flow;
    Gate slow;
    // The first engine run is slow and finishes after the second, stop or not.
    flow.engine.script(u"first"_qs, {u"first draft"_qs, u"first answer"_qs, {}, {}, nullptr, &slow, true});
    flow.engine.script(u"second"_qs, {u"second draft"_qs, u"second answer"_qs});
    flow.ask(u"first"_qs);
    // Without this wait the second question could be sent before the first had reached the engine,
    // and nothing would be left to overlap.
    ASSERT_TRUE(slow.waitForHeld(1));
    flow.ask(u"second"_qs);
    // The second question ends while the first is still held, which takes the pool's second
    // thread.
    ASSERT_TRUE(QM_PUMP_UNTIL(!flow.model.isThinking()));
    slow.open();
    ASSERT_TRUE(flow.settle(2));

    EXPECT_EQ(flow.model.answer(), u"second answer"_qs);
    // The first request passes its gate before it delivers its draft, so both its draft and its
    // answer arrive late. Neither may show up, not even for a moment.
    EXPECT_EQ(flow.shownAnswers, (QStringList{u"second draft"_qs, u"second answer"_qs}));
    EXPECT_FALSE(flow.model.isThinking());
}

TEST(AskBarViewModelTest, AResetMidRequestCancelsItAndEndsTheThinking)
{
    AskFlow flow;
    Gate held;
    // This reply heeds a stop, so the gate throws a cancellation as soon as the request is stopped
    // and the engine never gets to its draft.
    flow.engine.script(u"slow"_qs, {u"late draft"_qs, u"late answer"_qs, {}, {}, nullptr, &held});
    flow.ask(u"slow"_qs);
    EXPECT_TRUE(flow.model.isThinking());
    ASSERT_TRUE(held.waitForHeld(1));

    flow.model.reset();
    // The thinking ends with the reset itself, before the engine has wound down, so the panel does
    // not wait for a slow engine.
    EXPECT_FALSE(flow.model.isThinking());
    ASSERT_TRUE(flow.settle(1));
    EXPECT_TRUE(flow.engine.sawStop());
    EXPECT_FALSE(flow.model.isThinking());
    // A cancellation is logged but is not shown as an error.
    EXPECT_FALSE(flow.model.hasError());
    EXPECT_THAT(flow.shownAnswers, ::testing::IsEmpty());
    // A reset keeps the typed question, while clear() empties it.
    EXPECT_EQ(flow.model.question(), u"slow"_qs);
    EXPECT_THAT(loggedLines().toStdString(), ::testing::HasSubstr("AskBar: cancelled"));
}

TEST(AskBarViewModelTest, EachKindOfReplyEndsInItsOwnState)
{
    // With validation version 3 the marker is shown as "[1]"; with version 2 it is dropped and the
    // citations do not count as validated. answer() keeps the raw markers in both cases, and
    // speech has neither markers nor numbers. A clarifying reply becomes options and leaves the
    // answer empty, so nothing is spoken. An empty reply turns into an error of its own, and a
    // failure shows the engine's message.
    const struct {
        const char* name;
        ScriptedAskEngine::Reply reply;
        bool speakAnswers;
        QString answer;
        QString shown;
        QStringList options;
        std::optional<QString> error;
        bool validatedCitations;
        QStringList spoken;
    } cases[] = {
        {"validated answer", {u"draft [QM-CIT:c1]"_qs, u"It rains [QM-CIT:c1]."_qs, {citation(u"c1"_qs)}, 3},
         true, u"It rains [QM-CIT:c1]."_qs, u"It rains [1]."_qs, {}, std::nullopt, true, {u"It rains."_qs}},
        {"citations of an older check", {{}, u"It rains [QM-CIT:c1]."_qs, {citation(u"c1"_qs)}, 2},
         true, u"It rains [QM-CIT:c1]."_qs, u"It rains."_qs, {}, std::nullopt, false, {u"It rains."_qs}},
        {"spoken answers off", {{}, u"It rains."_qs}, false, u"It rains."_qs, u"It rains."_qs, {}, std::nullopt,
         false, {}},
        {"clarifying reply", {{}, u"CLARIFY:\n1. Alpha\n2. Beta"_qs}, true, {}, {}, {u"Alpha"_qs, u"Beta"_qs},
         std::nullopt, false, {}},
        {"empty reply", {{}, {}}, true, {}, {}, {}, noAnswer, false, {}},
        {"engine failure", {{}, {}, {}, {}, std::make_exception_ptr(LLMQuery::LLMError(u"The model is busy."_qs))},
         true, {}, {}, {}, u"The model is busy."_qs, false, {}},
    };
    for (const auto& kind : cases) {
        SCOPED_TRACE(kind.name);
        AskFlow flow;
        flow.defaults.setBoolean(SettingsKeys::speakAskAnswers.name(), kind.speakAnswers);
        flow.engine.script(u"question"_qs, kind.reply);
        flow.ask(u"question"_qs);
        ASSERT_TRUE(flow.settle(1));

        EXPECT_FALSE(flow.model.isThinking());
        EXPECT_EQ(flow.model.answer(), kind.answer);
        EXPECT_EQ(flow.model.displayAnswer(), kind.shown);
        EXPECT_EQ(flow.model.clarifyOptions(), kind.options);
        EXPECT_EQ(flow.model.error(), kind.error);
        EXPECT_EQ(flow.model.hasValidatedCitations(), kind.validatedCitations);
        EXPECT_EQ(flow.surroundings.spoken, kind.spoken);
    }
}

TEST(AskBarViewModelTest, AChosenClarificationAsksAgainWithIt)
{
    AskFlow flow;
    flow.engine.script(u"what did they mean"_qs, {{}, u"CLARIFY:\n1. Alpha\n2. Beta"_qs});
    flow.ask(u"what did they mean"_qs);
    ASSERT_TRUE(flow.settle(1));

    flow.model.chooseClarifyOption(u"Beta"_qs);
    // The old options go as soon as one is chosen, before the new answer is there, so a second
    // choice cannot be made from a stale list.
    EXPECT_TRUE(flow.model.clarifyOptions().isEmpty());
    ASSERT_TRUE(flow.settle(2));
    EXPECT_EQ(flow.engine.asked().back(), u"what did they mean — clarifying: Beta"_qs);
    // No reply is scripted for the joined question, so the engine falls back to naming what it was
    // asked.
    EXPECT_EQ(flow.model.answer(), u"Answer to what did they mean — clarifying: Beta"_qs);

    // With the field emptied, the choice alone is asked.
    flow.model.setQuestion({});
    flow.model.chooseClarifyOption(u"Alpha"_qs);
    ASSERT_TRUE(flow.settle(3));
    EXPECT_EQ(flow.engine.asked().back(), u"Alpha"_qs);
}

TEST(AskBarViewModelTest, ABlankQuestionChangesNothingAndClearEmptiesThePanel)
{
    AskFlow flow;
    Gate held;
    flow.engine.script(u"running"_qs, {{}, u"done"_qs, {}, {}, nullptr, &held});
    flow.ask(u"running"_qs);
    ASSERT_TRUE(held.waitForHeld(1));

    flow.model.setQuestion(u"  \n\t "_qs);
    flow.model.submit();
    EXPECT_TRUE(flow.model.isThinking());
    // The blank question neither reaches the engine nor replaces the running one, which goes on
    // thinking.
    EXPECT_EQ(flow.engine.asked().size(), 1u);

    flow.model.clear();
    ASSERT_TRUE(flow.settle(1));
    // clear() does more than empty the fields: it also stops the request that is held at the gate.
    EXPECT_TRUE(flow.engine.sawStop());
    EXPECT_EQ(flow.model.question(), QString());
    EXPECT_EQ(flow.model.answer(), QString());
    EXPECT_FALSE(flow.model.isThinking());
    EXPECT_FALSE(flow.model.hasError());
}

TEST(AskBarViewModelTest, AVeryLongQuestionIsAskedTrimmedAndLoggedByItsLengthOnly)
{
    AskFlow flow;
    QString question;
    while (question.size() < 100'000)
        question += u"quokkamarker "_qs;
    // The repeated word and its space are 13 characters, so the cut at 100,000 falls after "quok".
    // The text does not end in a space, and the logged length is the full 100,000.
    question.truncate(100'000);
    flow.ask(u"\n  "_qs + question + u"  "_qs);
    ASSERT_TRUE(flow.settle(1));

    ASSERT_EQ(flow.engine.asked().size(), 1u);
    EXPECT_EQ(flow.engine.asked().front(), question.trimmed());
    const QString log = loggedLines();
    EXPECT_TRUE(log.contains(u"[listen] AskBar: query len="_qs + QString::number(question.trimmed().size())
                             + u" source=none live=none"_qs))
        << log.right(2000).toStdString();
    // The odd word would not turn up in the log by chance, so finding it would mean that the
    // question's text was written there.
    EXPECT_FALSE(log.contains(u"quokkamarker"_qs));
}

TEST(AskBarViewModelTest, TheEngineLabelAndCheckNameTheModelOnlyWhenAsked)
{
    for (const bool names : {false, true}) {
        SCOPED_TRACE(names);
        AskFlow flow;
        flow.defaults.setBoolean(SettingsKeys::showModelNames.name(), names);
        // An unknown model name is resolved to some built-in model. The expected label is worked
        // out through the same call, so the test does not fix which one.
        flow.defaults.setString(SettingsKeys::builtinLLMModelRaw.name(), u"no-such-model"_qs);
        EXPECT_EQ(flow.model.engineLabel(), u"—"_qs);
        flow.model.refreshEngineLabel();
        flow.model.pingEngine();
        // The check answers later on the main thread, so the interim text is visible until that
        // thread is drained.
        EXPECT_EQ(flow.model.pingStatus(), u"pinging…"_qs);
        drainMainThread();
        const QString builtin = BuiltinModels::displayName(BuiltinModels::resolve(u"no-such-model"_qs));
        EXPECT_EQ(flow.model.engineLabel(), names ? u"Built-in · "_qs + builtin : u"Local AI"_qs);
        EXPECT_EQ(flow.model.pingStatus(),
                  names ? u"The local engine loads on first Ask"_qs : u"Local AI starts with your first Ask"_qs);
    }

    // The interface language comes from the process-wide defaults and not from the flow's own, so
    // it is set back to English at the end for tests that share the process.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    AskFlow russian;
    russian.model.refreshEngineLabel();
    russian.engine.script(u"empty"_qs, {{}, {}});
    russian.ask(u"empty"_qs);
    ASSERT_TRUE(russian.settle(1));
    EXPECT_EQ(russian.model.engineLabel(), u"Локальный ИИ"_qs);
    EXPECT_EQ(russian.model.error(), u"Движок не вернул ответ. Повторите попытку или проверьте состояние локального движка."_qs);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

TEST(AskBarViewModelTest, ResultsForAViewModelThatIsGoneAreDropped)
{
    ScriptedAskEngine engine;
    MemoryAskBarSurroundings surroundings;
    InMemoryUserDefaults defaults;
    Gate held;
    WorkPool work;
    // The reply ignores the stop, so the engine goes on to deliver a draft and an answer after the
    // view model has been destroyed.
    engine.script(u"q"_qs, {u"draft"_qs, u"answer"_qs, {}, {}, nullptr, &held, true});
    {
        AskBarViewModel model({&surroundings, &defaults, engine.asker(), &work});
        model.setQuestion(u"q"_qs);
        model.submit();
        // The block ends while the request is held, and the gate opens only afterwards. A
        // destructor that waited for the engine would hang here.
        ASSERT_TRUE(held.waitForHeld(1));
    }
    held.open();
    ASSERT_TRUE(pumpUntil([&] { return engine.finished() == 1; }));
    drainMainThread();
    // The surroundings outlive the view model, so an answer that was still acted on could leave
    // its trace here.
    EXPECT_TRUE(surroundings.spoken.isEmpty());
}

} // namespace
} // namespace qm::test
