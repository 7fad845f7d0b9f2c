// SPDX-License-Identifier: GPL-3.0-or-later
// The usage events of answers: tool runs since the answer began, rounded
// times, failure codes and the product-health report that follows.
#include "SendPipelineFixture.h"

#include "assistant/agent/AssistantActionLog.h"
#include "base/MainThreadWait.h"

#include <condition_variable>
#include <mutex>

namespace qm::test {
namespace {

using Outcome = AssistantActionRecord::Outcome;

// Gives the store's telemetry a real action log and a clock the tests can move, then reads back
// the events it recorded. The table tests record an answer directly through askedAfter(), while
// the last two send a draft through the whole pipeline with a scripted answer run. The size of the
// log when an answer begins separates its own tool runs from earlier ones.
class AssistantAnswerTelemetry : public SendPipelineFixture {
protected:
    AssistantActionLog log{home.filePath(u"actions"_qs)};

    AssistantAnswerTelemetry()
    {
        // The telemetry gets a pointer to the fixture's own log, so the runs added with run() are
        // the ones it counts.
        store->telemetry().setActionLog([this] { return &log; });
    }
    void run(const QString& tool, Outcome outcome = Outcome::ok)
    {
        AssistantActionRecord record;
        record.at = clock;
        record.tool = tool;
        record.outcome = outcome;
        log.append(record);
    }
    // Plays an answer that takes the given time and returns the event recorded for it, or an empty
    // event if there is none. The value in before is the log size at the start of the answer; runs
    // logged after that point are its own. Without a code the answer counts as a success.
    FakeProductHealthControl::Event askedAfter(qint64 milliseconds, qsizetype before,
                                               const std::optional<QString>& code = std::nullopt)
    {
        const QDateTime start = clock;
        // The clock stays where this puts it, so the next call starts from there. A negative time
        // sets it back.
        clock = start.addMSecs(milliseconds);
        store->telemetry().recordAskTelemetry(
            start, {{u"tier"_qs, u"builtin"_qs}, {u"model"_qs, u"gemma4-e2b-4bit"_qs}}, before, code);
        const auto asked = eventsNamed(u"assistant.asked"_qs);
        // Events of earlier calls stay in the list, so the newest is the last one.
        return asked.isEmpty() ? FakeProductHealthControl::Event() : asked.last();
    }
};

TEST_F(AssistantAnswerTelemetry, CountsTheToolRunsAddedSinceTheAnswerBegan)
{
    // The tools tag names each tool once, in order of first use and up to four, while toolRuns
    // counts every run. Search, read, search, play, read, play therefore give 6 and
    // "search,read,play". A denied run is counted and named but does not set toolFailed.
    const struct {
        const char* name;
        std::vector<std::pair<QString, Outcome>> runs;
        double toolRuns;
        QString tools;
        QString toolFailed;
    } cases[] = {
        {"no tool", {}, 0, u"none"_qs, u"no"_qs},
        {"six runs of three tools",
         {{u"search"_qs, Outcome::ok}, {u"read"_qs, Outcome::ok}, {u"search"_qs, Outcome::ok}, {u"play"_qs, Outcome::ok},
          {u"read"_qs, Outcome::ok}, {u"play"_qs, Outcome::ok}},
         6, u"search,read,play"_qs, u"no"_qs},
        {"five tools, four named",
         {{u"a"_qs, Outcome::ok}, {u"b"_qs, Outcome::ok}, {u"c"_qs, Outcome::ok}, {u"d"_qs, Outcome::ok},
          {u"e"_qs, Outcome::ok}},
         5, u"a,b,c,d"_qs, u"no"_qs},
        {"a denial is the user's choice", {{u"write"_qs, Outcome::denied}}, 1, u"write"_qs, u"no"_qs},
        {"a failure is a failure", {{u"read"_qs, Outcome::ok}, {u"write"_qs, Outcome::failed}}, 2, u"read,write"_qs,
         u"yes"_qs},
    };
    // This failure is in the log before any row begins. If it were counted, the first row would
    // show one run and a failed tool instead of none.
    run(u"before the answer"_qs, Outcome::failed);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one log, so each takes the size it finds as its own starting point.
        const qsizetype before = log.recent().size();
        for (const auto& [tool, outcome] : row.runs)
            run(tool, outcome);
        const auto [name, numbers, tags] = askedAfter(1000, before);
        EXPECT_EQ(numbers.value(u"toolRuns"_qs), row.toolRuns);
        EXPECT_EQ(tags.value(u"tools"_qs), row.tools);
        EXPECT_EQ(tags.value(u"toolFailed"_qs), row.toolFailed);
        EXPECT_EQ(tags.value(u"tier"_qs), u"builtin"_qs);
        EXPECT_FALSE(tags.contains(u"code"_qs));
    }
}

TEST_F(AssistantAnswerTelemetry, SecondsHaveOneDecimalAndNeverGoBelowZero)
{
    // Half a tenth rounds up: 2250 ms becomes 2.3, 2249 ms becomes 2.2, and 61049 ms becomes 61.0.
    // A clock set back by 5000 ms gives 0.0, not -5.0.
    const struct {
        qint64 milliseconds;
        double seconds;
    } cases[] = {{2250, 2.3}, {2249, 2.2}, {0, 0.0}, {-5000, 0.0}, {61049, 61.0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.milliseconds);
        const auto [name, numbers, tags] = askedAfter(row.milliseconds, 0);
        EXPECT_EQ(numbers.value(u"seconds"_qs), row.seconds);
    }
}

TEST_F(AssistantAnswerTelemetry, TheEndOfAnAnswerDecidesItsCodeAndItsProductHealthReport)
{
    askedAfter(10, 0);
    EXPECT_EQ(health->succeeded, QList<FeedbackContext>{FeedbackContext::assistant});
    EXPECT_TRUE(health->failures.isEmpty());

    const auto stopped = askedAfter(10, 0, u"cancelled"_qs);
    EXPECT_EQ(std::get<2>(stopped).value(u"code"_qs), u"cancelled"_qs);
    // Still the one success from the first answer: a cancelled answer is reported neither as a
    // success nor as a failure.
    EXPECT_EQ(health->succeeded.size(), 1);
    EXPECT_TRUE(health->failures.isEmpty());

    const auto failed = askedAfter(10, 0, u"processing"_qs);
    EXPECT_EQ(std::get<2>(failed).value(u"code"_qs), u"processing"_qs);
    // The processing code reaches product health as engineFailed. It is the only entry, so the
    // cancelled answer added none.
    EXPECT_EQ(health->failures,
              (QList<std::pair<FeedbackContext, FeedbackErrorCode>>{{FeedbackContext::assistant, FeedbackErrorCode::engineFailed}}));
}

TEST_F(AssistantAnswerTelemetry, AnAnswerCountsOnlyItsOwnRunsAndItsOwnFirstText)
{
    load();
    run(u"earlier"_qs);
    store->setAnswerRun([this](AssistantAgentHost&, const AssistantAgent::Request& request, std::stop_token) {
        // The log and the partial reply are used on the main thread, where the test works too.
        // Waiting keeps the captured references valid and puts the tool run in the log before the
        // answer ends.
        runOnMainThreadAndWait([&] {
            run(u"search"_qs);
            request.onPartialReply(u"Par"_qs);
        });
        AssistantAgentResult result;
        result.text = u"Paris"_qs;
        return result;
    });
    type(u"Where?"_qs);
    store->submitDraft();
    // Waits for the answer and its event together, so the test does not depend on which comes
    // first.
    ASSERT_TRUE(QM_PUMP_UNTIL(answered() && !eventsNamed(u"assistant.asked"_qs).isEmpty()));
    const auto [name, numbers, tags] = eventsNamed(u"assistant.asked"_qs).last();
    // The log holds two runs by now, but "earlier" was added before the draft was sent.
    EXPECT_EQ(numbers.value(u"toolRuns"_qs), 1.0);
    EXPECT_EQ(tags.value(u"tools"_qs), u"search"_qs);
    EXPECT_TRUE(numbers.contains(u"firstTokenSeconds"_qs));
    EXPECT_EQ(tags.value(u"model"_qs), u"gemma4-e2b-4bit"_qs);

    // The next answer streams nothing and has no first-text time.
    wire(*store);
    type(u"And then?"_qs);
    store->submitDraft();
    // The first answer's event is still listed, so only a count of two shows that the second has
    // been recorded.
    ASSERT_TRUE(QM_PUMP_UNTIL(answered() && eventsNamed(u"assistant.asked"_qs).size() == 2));
    EXPECT_FALSE(std::get<1>(eventsNamed(u"assistant.asked"_qs).last()).contains(u"firstTokenSeconds"_qs));
}

TEST_F(AssistantAnswerTelemetry, AStoppedAnswerIsCountedAsCancelled)
{
    load();
    store->setAnswerRun([](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token token) {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        // The predicate is never true, so only a stop request on the token ends this wait. The run
        // thus stays busy until stopGeneration().
        never.wait(lock, token, [] { return false; });
        return AssistantAgentResult();
    });
    type(u"Long one"_qs);
    store->submitDraft();
    // The question and the answer are both there, so the stop below meets an answer that has
    // begun.
    ASSERT_TRUE(QM_PUMP_UNTIL(store->messages().size() == 2));
    store->stopGeneration();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isGenerating() && !eventsNamed(u"assistant.asked"_qs).isEmpty()));
    EXPECT_EQ(std::get<2>(eventsNamed(u"assistant.asked"_qs).last()).value(u"code"_qs), u"cancelled"_qs);
    EXPECT_TRUE(health->failures.isEmpty());
    EXPECT_TRUE(health->succeeded.isEmpty());
}

} // namespace
} // namespace qm::test
