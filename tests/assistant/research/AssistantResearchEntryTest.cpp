// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/ResearchRunFixture.h"

#include "research/ResearchFailure.h"

#include "support/EventLoop.h"

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// Sends research requests to the service over a fake store and checks how each run is admitted,
// reported and ended. A test either runs a request to its end, or starts it, holds the store at a
// chosen step, and then moves the clock or changes the store while the run waits. failureOf gives
// an empty string for success and otherwise the sentence shown to the user, so the refusals are
// compared word for word. The progress reports gathered along the way show what the user sees and
// when a run has stopped talking.
constexpr auto busy = "Research is busy. Wait for the current task to finish.";
constexpr auto topicRefusal = "Enter a topic and select at least one readable source.";
constexpr auto termRefusal = "Enter the exact word or phrase to count.";

// A count whose answer the store appends to the selected dossier.
class AssistantResearchEntryTest : public ResearchRunFixture {
protected:
    // The effect reads the last counted term, so the store has to record the term before it calls
    // this. Each count finds the term twice in the one source.
    void SetUp() override
    {
        source = addSource(u"Notes"_qs);
        store.countEffect = [this](ResearchDossier& dossier) {
            ResearchCountResult count;
            count.id = QUuid::createUuid();
            count.term = store.countedTerms.back();
            count.counts = {{source.id, 2}};
            dossier.counts.push_back(count);
        };
    }

    ResearchSource source;
};

TEST_F(AssistantResearchEntryTest, ASecondRunIsRefusedAtOnceAndTheFirstStillEndsFree)
{
    store.holdLoad = true;
    std::optional<Outcome> first;
    start(countOf(u"river"_qs, {source.id}), first);
    // The second run may start only once the first is surely in flight, held at loading.
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(store.heldLoad)));
    ASSERT_TRUE(service->isExecuting());

    std::optional<Outcome> second;
    start(countOf(u"river"_qs, {source.id}), second);
    ASSERT_TRUE(second.has_value()); // refused at once, never queued
    EXPECT_EQ(failureOf(*second), busy);
    EXPECT_TRUE(service->isExecuting()); // the flag is the first run's

    store.holdLoad = false;
    // Empties the slot before calling what it held, which lets the first run go on.
    std::exchange(store.heldLoad, nullptr)();
    ASSERT_TRUE(QM_PUMP_UNTIL(first.has_value()));
    EXPECT_EQ(failureOf(*first), QString());
    EXPECT_FALSE(service->isExecuting());
}

// The limit is 4000 characters as a reader counts them, and a question of white space alone is
// refused like an empty one.
TEST_F(AssistantResearchEntryTest, QuestionsAreCheckedByUserPerceivedLength)
{
    // The second query is 3999 letters plus "e" and a combining accent: 4001 code units, yet 4000
    // characters, so it passes. A count of code units would refuse it.
    const struct {
        QString query;
        bool passes;
    } cases[] = {
        {QString(4000, u'a'), true},
        {QString(3999, u'a') + u"e\u0301"_qs, true}, // an accented letter counts once
        {QString(4001, u'a'), false},
        {u"  \n\t "_qs, false},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runToEnd(request(Kind::collect, c.query, {source.id}));
        // A passing question gets as far as the scan, which the fake store completes.
        EXPECT_EQ(failureOf(outcome) == QString::fromUtf8(topicRefusal), !c.passes) << c.query.size();
    }
}

// A term may have up to 500 characters after trimming and must hold more than punctuation; letters
// outside ASCII are fine. A missing term is refused with the same sentence.
TEST_F(AssistantResearchEntryTest, ExplicitCountTermsAreChecked)
{
    const struct {
        std::optional<QString> term;
        bool passes;
    } cases[] = {
        {QString(500, u'a'), true},   {u"  река\n"_qs, true},    {u"año"_qs, true},
        {QString(501, u'a'), false},  {u"!!!"_qs, false},        {u" \n "_qs, false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        // The query stays the same in every case, so the outcome depends on the term alone.
        Request made = countOf(u"x"_qs, {source.id});
        made.term = c.term;
        const Outcome outcome = runToEnd(made);
        EXPECT_EQ(failureOf(outcome), c.passes ? QString() : QString::fromUtf8(termRefusal)) << c.term.value_or(u"none"_qs).toStdString();
    }
    // The term is counted and shown without its surrounding white space.
    EXPECT_EQ(store.countedTerms.at(1), u"река"_qs);
}

// Runs four requests in a row on one service: if one of them left the executing flag set, the next
// would be refused as busy and its expected outcome would not match.
TEST_F(AssistantResearchEntryTest, EveryEndLeavesTheServiceFreeAndReportsNothingAfterwards)
{
    // Success, refusal, a failed store step and cancellation.
    const Outcome counted = runToEnd(countOf(u"river"_qs, {source.id}));
    EXPECT_EQ(failureOf(counted), QString());

    const Outcome refused = runToEnd(countOf(u"!!!"_qs, {source.id}));
    EXPECT_EQ(failureOf(refused), termRefusal);

    // Stays in force for later runs until it is cleared, which is done below so that the cancelled
    // run cannot fail for this reason.
    store.adoptError = std::make_exception_ptr(ResearchFailure(u"A research source is missing."_qs));
    const Outcome failed = runToEnd(countOf(u"river"_qs, {source.id}));
    EXPECT_EQ(failureOf(failed), u"A research source is missing."_qs);
    store.adoptError = nullptr;

    // Comes last because a stop source cannot be taken back: later runs with it would be cancelled
    // too.
    stop.request_stop();
    const Outcome cancelled = runToEnd(countOf(u"river"_qs, {source.id}));
    EXPECT_EQ(failureOf(cancelled), u"cancelled"_qs);

    // Six seconds of clock time after the last end must add no report, which shows that no run
    // left its progress timer going.
    const std::size_t reported = reports.size();
    advance(5s);
    advance(1s);
    EXPECT_EQ(reports.size(), reported);
    EXPECT_FALSE(service->isExecuting());
}

// Goes through the conditions one at a time and clears each before the next, so each refusal has a
// single cause.
TEST_F(AssistantResearchEntryTest, TheStoreMustBeReadyFirst)
{
    store.busy = true;
    EXPECT_EQ(failureOf(runToEnd(countOf(u"river"_qs, {source.id}))), busy);
    store.busy = false;

    // Unsaved edits have to be flushed before a run. When that fails, the store's own error is
    // shown if it has one, otherwise the fixed sentence.
    store.unsavedEdits = true;
    store.flushSucceeds = false;
    store.error = u"Wait for notes to finish saving."_qs;
    EXPECT_EQ(failureOf(runToEnd(countOf(u"river"_qs, {source.id}))), u"Wait for notes to finish saving."_qs);
    store.error.reset();
    EXPECT_EQ(failureOf(runToEnd(countOf(u"river"_qs, {source.id}))),
              u"The passage notes could not be saved. Try again before starting research."_qs);
    // The edits still count as unsaved, but the flush now works, so the run gets past it to the
    // loading check.
    store.flushSucceeds = true;

    store.loaded = false;
    EXPECT_EQ(failureOf(runToEnd(countOf(u"river"_qs, {source.id}))), u"Research could not be loaded. Try again."_qs);
    EXPECT_TRUE(reports.empty()); // every refusal came before the first report
}

TEST_F(AssistantResearchEntryTest, ADossierDeletedWhileSourcesArePreparedIsNotFound)
{
    ResearchDossier& dossier = addDossier(u"Count river"_qs, {source.id});
    Request made = countOf(u"river"_qs, {source.id});
    // The id is copied before the run: the effect below empties the list, and the dossier
    // reference must not be used after that.
    made.dossierID = dossier.id;
    // Deleted in the workspace while the run waits for the adoption.
    store.adoptEffect = [this] { store.dossierList.clear(); };
    EXPECT_EQ(failureOf(runToEnd(made)), u"The saved research could not be found. Choose it again."_qs);
    // Sources were adopted once, so the first deletion did fall in the middle of the run and not
    // before it.
    ASSERT_EQ(store.adoptions.size(), 1u);
    // And when it is gone already, before anything is prepared.
    store.adoptEffect = nullptr;
    EXPECT_EQ(failureOf(runToEnd(made)), u"The saved research could not be found. Choose it again."_qs);
}

// The clock steps add up over the test: 7 seconds, then 150, then 4503, and the elapsed time in
// each report is that running total.
TEST_F(AssistantResearchEntryTest, TheProgressReportCountsElapsedTimeAndSendsOnlyChanges)
{
    // Keeps the scan open, so the run goes on reporting until the test stops it.
    store.holdJob = true;
    std::optional<Outcome> outcome;
    start(request(Kind::collect, u"Rivers in the notes"_qs, {source.id}), outcome);
    ASSERT_TRUE(QM_PUMP_UNTIL(store.scans == 1));
    // Lets reports already queued for the main thread arrive before they are looked at.
    drainMainThread();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().first.section(u'\n', 0, 0), u"Preparing attached research sources…"_qs);
    EXPECT_FALSE(reports.front().second.has_value()); // a new research has no dossier yet

    const std::size_t before = reports.size();
    advance(250ms);
    advance(250ms);
    EXPECT_EQ(reports.size(), before); // nothing changed: nothing sent

    // Half a second and 6.5 seconds make 0:07. The long step sends one report, not one for each
    // second passed.
    advance(6500ms);
    EXPECT_EQ(reports.size(), before + 1);
    EXPECT_EQ(reports.back().first,
              u"Reading the selected sources…\nElapsed: 0:07 · Generated characters: 0\n"
              "Reviewed parts: 0 of 4 · Saved passages: 0"_qs);
    // By now the run has created its dossier, and the report carries the id the first one lacked.
    EXPECT_EQ(reports.back().second, store.dossierList.back().id);

    // The store's own job lines take over; generated characters count while it runs.
    store.progress = u"Reading part 1 of 4…"_qs;
    store.engineProgress = u"The local AI is generating a response…"_qs;
    store.generated = 42;
    store.activityStarted = QDateTime::currentDateTimeUtc();
    store.dossierList.back().processedChunkIDs = {u"a"_qs};
    // 7 and 143 seconds are 150, shown as 2:30.
    advance(143s);
    EXPECT_EQ(reports.back().first,
              u"Reading part 1 of 4…\nThe local AI is generating a response…\n"
              "Elapsed: 2:30 · Generated characters: 42\nReviewed parts: 1 of 4 · Saved passages: 0"_qs);
    store.activityStarted.reset(); // a finished job counts no characters
    store.progress.clear();
    store.engineProgress.clear();
    // 150 and 4353 seconds are 4503, shown as 75:03: minutes run past 59 and are not turned into
    // hours. With the job lines gone, a single status line comes first, so the elapsed time is the
    // second line.
    advance(4353s);
    EXPECT_EQ(reports.back().first.section(u'\n', 1, 1), u"Elapsed: 75:03 · Generated characters: 0"_qs);

    stop.request_stop(); // cancels the store's job too
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_EQ(failureOf(*outcome), u"cancelled"_qs);
    EXPECT_EQ(store.jobsCancelled, 1);
    // Taken after the end, so a timer still running would show up as a further report.
    const std::size_t ended = reports.size();
    advance(2s);
    EXPECT_EQ(reports.size(), ended);
}

// A count reads no text parts, so the line about reviewed parts would mislead. As the dossier
// exists beforehand, its id is on each report from the first one.
TEST_F(AssistantResearchEntryTest, ACountNeverShowsTheReviewedLine)
{
    ResearchDossier& dossier = addDossier(u"Count river"_qs, {source.id});
    Request made = countOf(u"river"_qs, {source.id});
    made.query = u"Count river"_qs;
    made.dossierID = dossier.id;
    ASSERT_EQ(failureOf(runToEnd(made)), QString());
    // Without a report the loop below would pass without checking anything.
    ASSERT_FALSE(reports.empty());
    for (const auto& [text, id] : reports) {
        EXPECT_FALSE(text.contains(u"Reviewed parts"_qs)) << text.toStdString();
        EXPECT_EQ(id, dossier.id);
    }
}

} // namespace
} // namespace qm::test
