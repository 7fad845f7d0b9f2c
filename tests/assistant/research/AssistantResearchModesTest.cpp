// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/ResearchRunFixture.h"

#include "base/text/Graphemes.h"
#include "research/ResearchFailure.h"

#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"

namespace qm::test {
namespace {

using Operation = ResearchRequestPlan::Operation;

// Checks which work each kind of request does over a dossier that already holds something: what is
// reused, resumed, scanned or started anew. The tests set the dossier's status, passages, counts
// and analyses, run a request, and read the fake store's records of scans, counted terms and
// analyses to see what was begun. jobEffect stands for the result of a job by editing the dossier
// while the job runs. The instruction is written out in full here because its wording reaches the
// model and its length decides whether it fits beside a question.
constexpr auto instruction =
    "Exact counts have already been calculated and will be shown separately. Answer only the requested explanation "
    "or interpretation using the supplied source evidence. Do not recount, estimate, or replace any numeric result.";

// A completed collection over one source, with passages the test sets.
class AssistantResearchModesTest : public ResearchRunFixture {
protected:
    // All twelve parts are marked as processed, so a run over this dossier has nothing left to
    // scan unless a test changes its status. The id is kept, not the reference, because the
    // store's list may change.
    void SetUp() override
    {
        source = addSource(u"Notes"_qs, u"The river ran on."_qs);
        ResearchDossier& made = addDossier(u"Rivers"_qs, {source.id}, ResearchRunStatus::completed);
        made.totalChunks = 12;
        for (int i = 0; i < 12; ++i)
            made.processedChunkIDs << QString::number(i);
        dossierID = made.id;
    }

    // Looks the dossier up at each call, so no reference is held over a run. It must still be in
    // the store, since the result is not checked.
    ResearchDossier& dossier() { return *store.find(dossierID); }

    // Replaces all passages, with new ids. The first ones are the included ones: savePassages(5,
    // 2) includes "river 0" and "river 1" and leaves the other three out.
    void savePassages(int count, int included)
    {
        dossier().evidence.clear();
        for (int i = 0; i < count; ++i) {
            ResearchEvidence passage;
            passage.id = QUuid::createUuid();
            passage.sourceID = source.id;
            passage.quote = QStringLiteral("river %1").arg(i);
            passage.isIncluded = i < included;
            dossier().evidence.push_back(passage);
        }
    }

    // A request on the fixture's dossier and source, so the run continues saved research and does
    // not create a new one.
    Request continuing(Kind kind, const QString& query)
    {
        Request made = request(kind, query, {source.id});
        made.dossierID = dossierID;
        return made;
    }

    ResearchSource source;
    QUuid dossierID;
};

// The query serves as the analysis question too. The summary counts all saved passages, but an
// analysis needs at least one that is included.
TEST_F(AssistantResearchModesTest, ACollectionCanGoStraightOnToAnAnalysis)
{
    savePassages(5, 2);
    Request made = continuing(Kind::collect, u"Rivers"_qs);
    made.analyzeAfterCollect = true;
    const Outcome outcome = runToEnd(made);
    ASSERT_EQ(failureOf(outcome), QString());
    EXPECT_EQ(outcome.value->text,
              u"Research complete: 12 of 12 text parts reviewed; 5 passages saved.\n\nAnswer: Rivers"_qs);
    EXPECT_EQ(store.scans, 0); // completed already
    EXPECT_EQ(store.startedAnalyses, std::vector<QString>{u"Rivers"_qs});

    savePassages(5, 0); // nothing included: the summary only
    const Outcome summary = runToEnd(made);
    EXPECT_TRUE(summary.value->text.startsWith(u"Research complete: 12 of 12 text parts reviewed; 5 passages saved.\n\n"
                                               "All passages"_qs));
    // Still the one analysis of the first run: the second started none.
    EXPECT_EQ(store.startedAnalyses.size(), 1u);
}

TEST_F(AssistantResearchModesTest, AnUnfinishedCollectionIsScannedAndAnInterruptedOneSaysSo)
{
    dossier().status = ResearchRunStatus::paused;
    // Plays a scan that finishes the collection. Without it the job ends with the dossier still
    // paused.
    store.jobEffect = [this](FakeResearchStore&) { dossier().status = ResearchRunStatus::completed; };
    const Outcome outcome = runToEnd(continuing(Kind::collect, u"Rivers"_qs));
    ASSERT_EQ(failureOf(outcome), QString());
    EXPECT_EQ(store.scans, 1);
    EXPECT_EQ(store.selectedID, dossierID);

    // The scan runs and ends, but the status is still paused, which is told as an interruption. A
    // recorded lastError, set below, takes the place of that sentence.
    dossier().status = ResearchRunStatus::paused;
    store.jobEffect = nullptr;
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::collect, u"Rivers"_qs))),
              u"Research was interrupted. Continue to process the remaining text."_qs);
    dossier().lastError = u"Some text parts could not be verified (2)."_qs;
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::collect, u"Rivers"_qs))), *dossier().lastError);

    // The scan now fails to start at all. The dossier's lastError is still set, yet the store's
    // error is told, and the fixed sentence when there is none: an old error must not explain a
    // new refusal.
    store.scanStarts = false;
    store.error = u"Wait for notes to finish saving."_qs;
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::collect, u"Rivers"_qs))), *store.error);
    store.error.reset();
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::collect, u"Rivers"_qs))),
              u"Research could not be started. Try again."_qs);
}

// Follows one question through its life: first answered, then reused, resumed after an
// interruption, and asked anew when a passage has changed.
TEST_F(AssistantResearchModesTest, AnAnalysisIsReusedResumedOrStartedAsItsPassagesSay)
{
    savePassages(3, 2);
    const Outcome first = runToEnd(continuing(Kind::analyze, u"What flows?"_qs));
    ASSERT_EQ(failureOf(first), QString());
    EXPECT_EQ(first.value->text, u"Answer: What flows?"_qs);
    // Must hold before the last analysis is taken below.
    ASSERT_EQ(store.startedAnalyses.size(), 1u);
    // The fake store's work has no source contexts: give it the run's.
    ResearchAnalysis& saved = dossier().analyses.back();
    // Reuse compares the sources an analysis was made from with those of the run, so these fields
    // must be the source's own.
    saved.work->sourceContexts = {{source.id, source.displayName, source.bibliography}};

    // Asked again over the same passages and sources: the saved answer, no job.
    EXPECT_EQ(runToEnd(continuing(Kind::analyze, u"What flows?"_qs)).value->text, u"Answer: What flows?"_qs);
    EXPECT_EQ(store.startedAnalyses.size(), 1u);
    EXPECT_TRUE(store.resumedAnalyses.empty());

    // Interrupted: resumed, not restarted.
    dossier().analyses.back().work->status = ResearchRunStatus::paused;
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::analyze, u"What flows?"_qs))), QString());
    // The last use of saved: the next run adds an analysis, and the list may then move its
    // elements.
    EXPECT_EQ(store.resumedAnalyses, std::vector<QUuid>{saved.id});

    // A changed note, or work of an older algorithm: a new analysis beside the old one.
    dossier().evidence.front().note = u"changed"_qs;
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::analyze, u"What flows?"_qs))), QString());
    EXPECT_EQ(store.startedAnalyses.size(), 2u);
    // The older analysis stays in the dossier; a new one does not overwrite it.
    EXPECT_EQ(dossier().analyses.size(), 2u);

    // An analysis that ends with a recorded error fails with it.
    store.analysisCompletes = false;
    store.jobEffect = [this](FakeResearchStore&) {
        dossier().analyses.back().work->lastError = u"The local AI stopped."_qs;
    };
    // Without another change to an included passage, the analysis just made could be reused and no
    // job would run to record the error.
    dossier().evidence.front().note = u"changed again"_qs;
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::analyze, u"What flows?"_qs))), u"The local AI stopped."_qs);

    // Two passages are saved but neither is included, so there is nothing to analyse and the
    // request is refused.
    savePassages(2, 0);
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::analyze, u"What flows?"_qs))),
              u"Enter an analysis question and include at least one passage."_qs);
}

// The question, a blank line and the instruction go to the model as one text of at most 4000
// characters. If they do not fit together, the question is sent alone and not cut.
TEST_F(AssistantResearchModesTest, APlannedCountIsExplainedWithTheInstructionWhenItFits)
{
    ResearchRequestPlan plan;
    plan.operation = Operation::count;
    plan.terms = {u"river"_qs};
    plan.analyzeAfterCount = true;
    // A source with a warning adds the closing note about extracted text to the answer. The
    // store's copy is changed as well, since the run works with the store.
    source.warnings = {u"Recognised."_qs};
    store.sourceList.front().warnings = source.warnings;
    // Gives the dossier the question as its topic and hands the plan over ready-made, so the
    // store's planner has nothing to resolve.
    const auto explained = [&](const QString& question) {
        Request made = continuing(Kind::count, question);
        dossier().topic = question;
        made.plan = plan;
        return runToEnd(made);
    };
    savePassages(2, 1);
    // 3778 characters, two line breaks and the 220 of the instruction make exactly 4000, the
    // longest text that fits.
    const QString shortQuestion = QString(3778, u'q');
    const Outcome outcome = explained(shortQuestion);
    ASSERT_EQ(failureOf(outcome), QString());
    EXPECT_EQ(store.startedAnalyses.back(), shortQuestion + u"\n\n"_qs + QString::fromUtf8(instruction));
    EXPECT_EQ(outcome.value->text, u"Report river\n\nAnswer: "_qs + store.startedAnalyses.back()
                                       + u"\nThis answer uses the extracted text. Notes about extraction "
                                         "completeness and recognition are available in the saved research."_qs);
    // One character more makes 4001, so the instruction is left out.
    explained(QString(3779, u'q'));
    EXPECT_EQ(store.startedAnalyses.back(), QString(3779, u'q'));

    // With no passage included, the counts are still reported and a sentence takes the place of
    // the explanation.
    savePassages(1, 0);
    const Outcome unsupported = explained(u"Why so often?"_qs);
    EXPECT_TRUE(unsupported.value->text.contains(
        u"\n\nThe counts are saved. No supporting passages were found for the requested explanation."_qs));
    // The collection was completed from the start, so none of the three runs had to look for
    // passages.
    EXPECT_EQ(store.scans, 0);
    // Ties the lengths used above to the instruction: a new wording of another length fails here
    // and shows that 3778 must change too.
    EXPECT_EQ(graphemeCount(QString::fromUtf8(instruction)), 220);
}

// The count itself needs no passages, but explaining it does, so a dossier that was never
// collected is scanned between the two.
TEST_F(AssistantResearchModesTest, AnExplanationOfAnUncollectedDossierCollectsFirst)
{
    dossier().status = ResearchRunStatus::ready;
    dossier().topic = u"How many times does river occur?"_qs;
    // The effect may be called for the analysis job as well. The status check keeps it to the
    // first scan, so the passages are not replaced, with new ids, under the analysis.
    store.jobEffect = [this](FakeResearchStore& s) {
        if (s.scans == 1 && dossier().status != ResearchRunStatus::completed) {
            dossier().status = ResearchRunStatus::completed;
            savePassages(1, 1);
        }
    };
    ResearchRequestPlan plan;
    plan.operation = Operation::count;
    plan.terms = {u"river"_qs};
    plan.analyzeAfterCount = true;
    Request made = continuing(Kind::count, dossier().topic);
    made.plan = plan;
    const Outcome outcome = runToEnd(made);
    ASSERT_EQ(failureOf(outcome), QString());
    EXPECT_EQ(store.scans, 1);
    EXPECT_EQ(store.startedAnalyses.size(), 1u);
    // The line is one of several reports of the run, so its place among them is left open.
    EXPECT_TRUE(std::ranges::any_of(reports, [](const auto& report) {
        return report.first.startsWith(u"Finding source passages for the explanation…"_qs);
    }));
}

// A saved count answers the same term in another letter case, and the report keeps the saved
// spelling.
TEST_F(AssistantResearchModesTest, AnExactCountIsReusedWhenOnlyTheCaseDiffers)
{
    // The two counts differ in their third field as well as in spelling. The answer must be 4,
    // from the one with false; taking the other would report 1.
    dossier().counts = {{QUuid::createUuid(), u"River"_qs, false, {{source.id, 4}}, 0},
                        {QUuid::createUuid(), u"river"_qs, true, {{source.id, 1}}, 0}};
    // The surrounding spaces are dropped and the case ignored, so this finds "River".
    Request made = countOf(u" RIVER "_qs, {source.id});
    made.query = u"Rivers"_qs;
    made.dossierID = dossierID;
    const Outcome outcome = runToEnd(made);
    ASSERT_EQ(failureOf(outcome), QString());
    EXPECT_TRUE(outcome.value->text.startsWith(u"“River” — 4 exact occurrences."_qs));
    EXPECT_TRUE(store.countedTerms.empty());

    // Counting that saves nothing fails with the store's reason, else the fixed one.
    made.term = u"lake"_qs;
    EXPECT_EQ(failureOf(runToEnd(made)), u"The exact count could not be completed. Try again."_qs);
    store.error = u"A research source is missing."_qs;
    EXPECT_EQ(failureOf(runToEnd(made)), u"A research source is missing."_qs);
    // The store has kept no cause yet, so the failure carries its words and nothing else.
    EXPECT_EQ(failureCauseOf(runToEnd(made)), std::nullopt);
    // The store's reason goes on with the cause the store kept for it, whatever its words.
    for (const FailureCauseCase& cause : failureCauseCases()) {
        store.errorCauseValue = cause.cause;
        EXPECT_EQ(failureCauseOf(runToEnd(made)), cause.cause) << cause.name;
    }
    store.errorCauseValue.reset();
    // A busy store is refused before any counting. The error is cleared as well, so its earlier
    // text cannot be taken for the reason.
    store.busy = true;
    store.error.reset();
    EXPECT_EQ(failureOf(runToEnd(made)), u"Research is busy. Wait for the current task to finish."_qs);
}

// A plan that asks for clarification ends the run without a failure, while a planner that fails
// ends it with the planner's own sentence.
TEST_F(AssistantResearchModesTest, AnUnresolvedRequestIsRefused)
{
    ResearchRequestPlan plan;
    plan.operation = Operation::collect;
    store.planner = [&](const QString&) {
        ResearchRequestPlan clarified;
        clarified.operation = Operation::clarify;
        return ResearchOutcome<ResearchRequestPlan>{clarified, nullptr};
    };
    // Only a plan's clarification answers a request left automatic.
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::automatic, u"Rivers"_qs))), QString());
    // An outcome holds either a value or an exception: here there is no plan, and the message must
    // reach the user unchanged.
    store.planner = [](const QString&) {
        return ResearchOutcome<ResearchRequestPlan>{
            std::nullopt, std::make_exception_ptr(ResearchFailure(u"The local AI could not prepare this request."_qs))};
    };
    EXPECT_EQ(failureOf(runToEnd(continuing(Kind::automatic, u"Rivers"_qs))),
              u"The local AI could not prepare this request."_qs);
}

} // namespace
} // namespace qm::test
