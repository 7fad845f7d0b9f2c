// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis pane without a screen: answers whose markers become numbered
// passage links, the cards' progress, and starting, resuming and deleting
// analyses only where the research and the store allow it.
#include "research/view/ResearchWorkspaceFixture.h"

#include "research/AssistantResearchRouting.h"
#include "research/ResearchCoding.h"
#include "research/view/ResearchAnalysisAnswerText.h"
#include "research/view/ResearchAnalysisCard.h"
#include "research/store/ResearchEvidenceEditor.h"

#include "support/EventLoop.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

namespace qm::test {
namespace {

using ResearchCitationPresentation::StyledRun;
using ResearchCitationPresentation::StyledText;

// Builds the least that the answer text needs: an id to match against the markers. The place in
// the list comes from the vector, not from the passage.
ResearchEvidence passageWithID(const QUuid& id)
{
    ResearchEvidence e;
    e.id = id;
    e.isIncluded = true;
    return e;
}

// Writes a citation as it stands in an answer, with the id in the spelling of
// researchcoding::uuidText.
QString marker(const QUuid& id)
{
    return u"[E:"_qs + researchcoding::uuidText(id) + u"]"_qs;
}

// The run expected in place of a marker: the passage's number in square brackets, counted from 1,
// with a link that carries its id.
StyledRun linked(int number, const QUuid& id)
{
    return StyledRun{u"[%1]"_qs.arg(number), ResearchCitationPresentation::passageLink(id), false};
}

// The run expected for ordinary text. It has no link, which is how text that is kept as written is
// told apart from a citation.
StyledRun plain(const QString& text)
{
    return StyledRun{text, std::nullopt, false};
}

TEST(ResearchAnalysisAnswerTextTest, MarkersOfTheResearchsPassagesBecomeTheirPlacesAsLinks)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QUuid elsewhere = QUuid::createUuid();
    // The second passage is listed twice: its first place names it.
    const std::vector<ResearchEvidence> evidence{passageWithID(first), passageWithID(second), passageWithID(second)};
    // An answer may spell the id in lower case; it must still find the same passage.
    const QString lower = u"[E:"_qs + researchcoding::uuidText(second).toLower() + u"]"_qs;
    // The last group has the usual twelve characters, but one of them is a hyphen. The length
    // alone fits, so the marker has to be rejected by parsing the id.
    const QString malformed = u"[E:11111111-2222-3333-4444-5555555555-5]"_qs;
    struct Case {
        QString text;
        StyledText runs;
    };
    // The second passage is at places 2 and 3 and keeps the number 2 wherever it is cited. A
    // marker that cannot be resolved joins the text around it in a single plain run, so the
    // expected runs are not split there. An empty answer gives no runs at all, not one empty run.
    const std::vector<Case> cases{
        // Numbered by place in the research, not by order of citation; cited twice, one number.
        {u"B "_qs + marker(second) + u" A "_qs + marker(first) + u", again "_qs + marker(second) + u"."_qs,
         {plain(u"B "_qs), linked(2, second), plain(u" A "_qs), linked(1, first), plain(u", again "_qs),
          linked(2, second), plain(u"."_qs)}},
        {lower, {linked(2, second)}},
        // A passage of no place here and an id that is no UUID stay as written, with no link.
        {u"x "_qs + marker(elsewhere) + u" "_qs + malformed, {plain(u"x "_qs + marker(elsewhere) + u" "_qs + malformed)}},
        // Nothing else is read: Markdown and tags stay characters.
        {u"**bold** <b>t</b>"_qs, {plain(u"**bold** <b>t</b>"_qs)}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(researchAnalysisAnswerText(c.text, evidence), c.runs) << c.text.toStdString();
}

// A null work stands for an analysis that was stored without a checkpoint, which the card treats
// differently from one whose checkpoint is still empty. The id is new on each call, so several
// analyses can be told apart in a list.
ResearchAnalysis analysisWith(std::optional<ResearchAnalysisWork> work, const QString& text = u"Answer"_qs)
{
    ResearchAnalysis analysis;
    analysis.id = QUuid::createUuid();
    analysis.question = u"Compare the marshes"_qs;
    analysis.text = text;
    analysis.work = std::move(work);
    return analysis;
}

// The number of finished parts is separate from the number of batches, so a test can stop the work
// at any point. The summary stays unset unless asked for, which marks the findings as not yet
// combined.
ResearchAnalysisWork workOf(ResearchRunStatus status, qint64 batches, int parts, bool summary = false)
{
    ResearchAnalysisWork work;
    work.status = status;
    work.batchCount = batches;
    for (int i = 0; i < parts; ++i)
        work.parts.append(u"part"_qs);
    if (summary)
        work.summary = u"combined"_qs;
    return work;
}

TEST(ResearchAnalysisCardTest, TheProgressBlockFollowsTheStoredStage)
{
    struct Case {
        const char* name;
        ResearchAnalysisWork work;
        QString status;
        bool bar;
        QString combining;
        bool resume;
    };
    using S = ResearchRunStatus;
    // Combining starts when every batch has its part, there is more than one batch and no summary
    // exists. So 3 of 3 shows a combining line, but 1 of 1 does not, as a single part has nothing
    // to be combined with. The bar is absent with no batches and once the work is complete. Of
    // these states, paused and failed offer to resume.
    std::vector<Case> cases{
        {"nothing to batch", workOf(S::running, 0, 0), u"Analysis in progress"_qs, false, {}, false},
        {"ready", workOf(S::ready, 2, 0), u"Analysis ready"_qs, true, {}, false},
        {"combining", workOf(S::running, 3, 3), u"Analysis in progress"_qs, true, u"Combining findings: round 1"_qs, false},
        {"paused while combining", workOf(S::paused, 3, 3), u"Analysis paused"_qs, true,
         u"The combined interpretation is not finished yet."_qs, true},
        {"one batch", workOf(S::running, 1, 1), u"Analysis in progress"_qs, true, {}, false},
        {"combined", workOf(S::completed, 3, 3, true), u"Analysis complete"_qs, false, {}, false},
        {"failed", workOf(S::failed, 2, 1), u"Analysis needs attention"_qs, true, {}, true},
    };
    // Stored rounds start at 0 and are shown from 1, hence "round 1" in the expected line. This
    // and the next line address cases by position, so "combining" has to stay third and "failed"
    // last.
    cases[2].work.reductionRound = 0;
    cases.back().work.lastError = u"The model stopped."_qs;
    for (const Case& c : cases) {
        const ResearchAnalysisCard card = ResearchAnalysisCard::make(analysisWith(c.work), {});
        EXPECT_TRUE(card.hasWork) << c.name;
        EXPECT_EQ(card.statusLabel, c.status) << c.name;
        EXPECT_EQ(card.showsProgressBar, c.bar) << c.name;
        EXPECT_EQ(card.combiningLine, c.combining) << c.name;
        EXPECT_EQ(card.canResume, c.resume) << c.name;
        EXPECT_EQ(card.statusSymbol, c.work.status == S::completed ? u"checkmark.circle"_qs : u"clock.arrow.circlepath"_qs);
        // The line is filled in whatever the stage, even where no bar is shown; with nothing to
        // batch it reads 0 of 0.
        EXPECT_EQ(card.batchesLine, u"Evidence batches analyzed: %1 of %2."_qs.arg(c.work.parts.size()).arg(c.work.batchCount))
            << c.name;
    }
    EXPECT_EQ(ResearchAnalysisCard::make(analysisWith(cases.back().work), {}).lastError, u"The model stopped."_qs);
}

TEST(ResearchAnalysisCardTest, TheAnswerShowsOnceAClaimIsSavedAndATitleReadsAFollowUpsReply)
{
    // A checkpoint with no findings yet says so, whatever text it holds.
    const ResearchAnalysisCard empty = ResearchAnalysisCard::make(analysisWith(workOf(ResearchRunStatus::running, 2, 0)), {});
    // The analysis does hold the text "Answer", but its checkpoint has no part yet. The card goes
    // by the checkpoint, so the text is held back and the notice is shown instead.
    EXPECT_TRUE(empty.showsNoClaims);
    EXPECT_TRUE(empty.answerMarkup.isEmpty());
    // An analysis without a checkpoint shows its answer, escaped.
    const ResearchAnalysisCard old = ResearchAnalysisCard::make(analysisWith(std::nullopt, u"a < b"_qs), {});
    EXPECT_FALSE(old.hasWork);
    EXPECT_FALSE(old.showsNoClaims);
    // The answer goes out as markup, so "<" has to be escaped or it would be read as the start of
    // a tag.
    EXPECT_EQ(old.answerMarkup, u"a &lt; b"_qs);

    const QString header = AssistantResearchRouting::followupPrefix;
    struct Case {
        QString question;
        QString title;
    };
    // A follow-up question is stored as the prefix and a JSON object, from which the title takes
    // latestReply. If the JSON cannot be read, the whole stored question becomes the title, so a
    // card does not end up without one.
    for (const Case& c : {Case{header + u"{\"latestReply\":\"And the herons?\"}"_qs, u"And the herons?"_qs},
                          Case{header + u"{broken"_qs, header + u"{broken"_qs},
                          Case{u"Plain question"_qs, u"Plain question"_qs}}) {
        ResearchAnalysis analysis = analysisWith(std::nullopt);
        analysis.question = c.question;
        EXPECT_EQ(ResearchAnalysisCard::make(analysis, {}).title, c.title);
    }
}

// Tests save their research first and then call open, which builds the workspace on top of the
// stored data and shows its analysis pane.
class ResearchAnalysisPaneTest : public ResearchWorkspaceFixture {
protected:
    // A research of three passages and, oldest first, the analyses given.
    ResearchDossier saveResearch(std::vector<ResearchAnalysis> analyses = {})
    {
        // savedDossier gives a research that is already stored. The analyses are added afterwards,
        // so the dossier has to be saved a second time for them to reach the repository.
        ResearchDossier dossier = savedDossier(3);
        dossier.analyses = std::move(analyses);
        repository->saveDossier(dossier);
        return dossier;
    }
    void open(const ResearchDossier& dossier)
    {
        // The workspace must exist before its sidebar can select anything, and the research is
        // chosen before the pane. The pump at the end lets queued work run, so a test starts from
        // a settled view.
        makeWorkspace();
        workspace->sidebar()->selectDossier(dossier.id.toString());
        workspace->setSelectedPane(ResearchPane::analysis);
        pump();
    }
    // The passage cards are addressed by ids without braces, while the sidebar and the analysis
    // calls above and below are given the form with braces.
    QString idOf(const ResearchEvidence& e) const { return e.id.toString(QUuid::WithoutBraces); }
};

TEST_F(ResearchAnalysisPaneTest, AnalysesAreListedNewestFirstAndDeletedThroughTheQuestion)
{
    ResearchAnalysis a = analysisWith(std::nullopt, u"A"_qs);
    ResearchAnalysis b = analysisWith(std::nullopt, u"B"_qs);
    ResearchAnalysis c = analysisWith(std::nullopt, u"C"_qs);
    open(saveResearch({a, b, c}));
    EXPECT_EQ(workspace->availablePanes(), (QStringList{u"Overview"_qs, u"Passages"_qs, u"Analysis"_qs}));
    const auto& cards = workspace->analysis()->analysisCards()->cards();
    ASSERT_EQ(cards.size(), 3u);
    // Storage keeps the oldest first and the list shows the newest first, so C, saved last, is at
    // the top.
    EXPECT_EQ(cards[0].id, c.id);
    EXPECT_EQ(cards[1].id, b.id);
    EXPECT_EQ(cards[2].id, a.id);

    // Asking for deletion just records what is to be deleted; nothing is removed until it is
    // confirmed. The middle analysis is used so that a mix-up of order or index would show.
    workspace->analysis()->requestAnalysisDeletion(b.id.toString());
    ASSERT_TRUE(workspace->deletion()->pendingDeletion().has_value());
    EXPECT_EQ(workspace->deletion()->pendingDeletion()->kind, ResearchDeletionRequest::Kind::analysis);
    EXPECT_EQ(workspace->deletion()->pendingDeletion()->analysis.id, b.id);
    workspace->deletion()->confirmDeletion();
    // The deletion finishes later, through the event loop, so the test waits for the count. C and
    // A are then left, which puts A at index 1.
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->analysis()->analysisCards()->count() == 2));
    EXPECT_EQ(workspace->analysis()->analysisCards()->cards()[1].id, a.id);
}

TEST_F(ResearchAnalysisPaneTest, AnalyzeNeedsAQuestionAnIncludedPassageAndAnIdleStore)
{
    const ResearchDossier dossier = saveResearch();
    open(dossier);
    EXPECT_FALSE(workspace->analysis()->canAnalyze());
    // A question of nothing but whitespace counts as empty, while spaces around real words, as in
    // the next question, do no harm.
    workspace->analysis()->setQuestion(u"  \n\t "_qs);
    EXPECT_FALSE(workspace->analysis()->canAnalyze());
    workspace->analysis()->setQuestion(u" Where are the herons? "_qs);
    EXPECT_TRUE(workspace->analysis()->canAnalyze());
    EXPECT_EQ(workspace->passages()->passagesInclusionLine(),
              u"Included in analysis: 3 of 3 passages. Filters only change this list."_qs);

    // A filter of the passages pane changes neither number nor the button.
    workspace->passages()->setInclusionFilter(u"excluded"_qs);
    EXPECT_TRUE(workspace->analysis()->canAnalyze());
    EXPECT_EQ(workspace->passages()->passagesInclusionLine(),
              u"Included in analysis: 3 of 3 passages. Filters only change this list."_qs);

    // Excluding every passage counts before it is saved.
    for (const ResearchEvidence& e : dossier.evidence)
        workspace->passageCards()->stagePassage(idOf(e), e.note, e.tags, false);
    // The edits are staged and not yet stored. The button follows them at once; otherwise an
    // analysis could be started on passages the user has just excluded.
    EXPECT_EQ(workspace->passages()->passagesInclusionLine(),
              u"Included in analysis: 0 of 3 passages. Filters only change this list."_qs);
    EXPECT_FALSE(workspace->analysis()->canAnalyze());
    // One included passage is enough.
    workspace->passageCards()->stagePassage(idOf(dossier.evidence[1]), {}, {}, true);
    EXPECT_TRUE(workspace->analysis()->canAnalyze());

    // Any job of the store blocks analyzing, resuming and deleting alike, even one that has
    // nothing to do with analyses.
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    EXPECT_FALSE(workspace->analysis()->canAnalyze());
    EXPECT_FALSE(workspace->analysis()->canResumeAnalysis());
    EXPECT_FALSE(workspace->analysis()->canDeleteResults());
    store->finishJob(job);
    // This holds although the research has no analysis to resume. The flag tells whether the store
    // allows resuming; whether a given analysis can be resumed is decided on its card.
    EXPECT_TRUE(workspace->analysis()->canResumeAnalysis());
}

TEST_F(ResearchAnalysisPaneTest, WhileOnlyNotesSaveResumeStaysOpenAndAnalyzeWaits)
{
    const ResearchDossier dossier = saveResearch();
    open(dossier);
    workspace->analysis()->setQuestion(u"Why?"_qs);
    // The staged note gives the flush something to write, so that there is a save to observe.
    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence.front().id, u"typed"_qs, {}, true);
    bool saved = false;
    store->evidence().flushEvidenceEdits([&](bool ok) { saved = ok; });
    // The save may already be over when flushEvidenceEdits returns, so the state during it is
    // checked only if it is still running. The wait below has to pass either way.
    if (store->isSavingEvidence()) {
        EXPECT_TRUE(workspace->analysis()->canResumeAnalysis());
        EXPECT_FALSE(workspace->analysis()->canAnalyze());
        EXPECT_FALSE(workspace->analysis()->canDeleteResults());
    }
    // The callback writes to a local variable by reference, so the test must wait for it before
    // that variable goes out of scope.
    ASSERT_TRUE(QM_PUMP_UNTIL(saved));
}

TEST_F(ResearchAnalysisPaneTest, AnActionWhoseResearchChangedDuringTheNoteSaveStartsNothing)
{
    // Paused with one part of two done, so resuming would really have work to start. If the action
    // went ahead by mistake, the stored status would no longer be paused.
    ResearchAnalysisWork paused = workOf(ResearchRunStatus::paused, 2, 1);
    const ResearchAnalysis analysis = analysisWith(paused);
    const ResearchDossier dossier = saveResearch({analysis});
    // Saved before the workspace opens, so that there is another research to switch to while the
    // note is being written.
    const ResearchDossier other = saveDossier(u"Other"_qs, u"reeds"_qs, {});
    open(dossier);
    workspace->analysis()->setQuestion(u"Why?"_qs);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    for (const Case& c : {Case{"analyze", [&] { workspace->analysis()->analyzeIncludedPassages(); }},
                          Case{"resume", [&] { workspace->analysis()->resumeAnalysisAction(analysis.id.toString()); }}}) {
        // The previous round ended with the other research selected, so each round first returns
        // to this one and enters the question again.
        store->setSelectedDossierID(dossier.id);
        pump();
        workspace->analysis()->setQuestion(u"Why?"_qs);
        // The case name serves as the note, which differs in each round. The check at the end
        // therefore cannot pass on a note left by the round before.
        store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence.front().id, c.name, {}, true);
        c.act();
        // Proves that the action is still waiting for the save. If the save were already over, the
        // switch on the next line would come too late and the test would show nothing.
        ASSERT_TRUE(store->isSavingEvidence()) << c.name;
        store->setSelectedDossierID(other.id);
        ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy())) << c.name;
        // One more turn of the event loop after the store went idle, so that an action queued
        // behind the save would show up as a busy store.
        pump();
        EXPECT_FALSE(store->isBusy()) << c.name;
        // The action is dropped but the note is kept: still one analysis, still paused, and the
        // edit is in the repository. Changing the selection must not cost the user the typed text.
        EXPECT_EQ(storedDossier(dossier.id).analyses.size(), 1u) << c.name;
        EXPECT_EQ(storedDossier(dossier.id).analyses.front().work->status, ResearchRunStatus::paused) << c.name;
        EXPECT_EQ(storedDossier(dossier.id).evidence.front().note, QString::fromUtf8(c.name)) << c.name;
    }
}

TEST_F(ResearchAnalysisPaneTest, AnalyzeSavesTheNotesFirstThenStartsAndKeepsTheQuestion)
{
    const ResearchDossier dossier = saveResearch();
    open(dossier);
    workspace->analysis()->setQuestion(u"Where are the herons?"_qs);
    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence.front().id, u"first"_qs, {}, true);
    workspace->analysis()->analyzeIncludedPassages();
    // Reads the selected research anew on each call, so the wait below sees the analysis when it
    // appears and not an earlier copy.
    const auto analyses = [&] { return store->selectedDossier()->analyses; };
    ASSERT_TRUE(QM_PUMP_UNTIL(!analyses().empty()));
    EXPECT_EQ(analyses().front().question, u"Where are the herons?"_qs);
    // By the time the analysis is visible, the note is already in the repository. This order
    // matters because the analysis should work from the edited passages.
    EXPECT_EQ(storedDossier(dossier.id).evidence.front().note, u"first"_qs);
    EXPECT_EQ(workspace->analysis()->question(), u"Where are the herons?"_qs);
    // The analysis appears before its run is over. Waiting for the store to go idle lets the run
    // end before the cards are counted and the fixture is taken down.
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy()));
    EXPECT_EQ(workspace->analysis()->analysisCards()->count(), 1);
}

} // namespace
} // namespace qm::test
