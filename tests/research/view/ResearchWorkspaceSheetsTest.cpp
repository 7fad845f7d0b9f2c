// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace's one sheet and its deletion question: what each asks, what
// confirming does, and that a sheet closes only when the store saved.
#include "research/view/ResearchWorkspaceFixture.h"

#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchSourceIntake.h"
#include "research/view/ResearchAddSourcesEditor.h"
#include "research/view/ResearchMetadataEditor.h"
#include "research/view/ResearchPasteEditor.h"
#include "research/view/ResearchRenameEditor.h"

#include "support/EventLoop.h"

#include <gmock/gmock.h>

namespace qm::test {
namespace {

using ::testing::HasSubstr;

// Drives the workspace's sections as a screen would: the sidebar, header or counts section opens a
// sheet or poses a deletion, the matching editor or the deletion section confirms it, and the
// store or the sheet's kind shows the outcome. Saving and deleting finish asynchronously, so the
// tests pump the event loop until a condition holds before they look at the result. Records a test
// needs are saved through the repository ahead of makeWorkspace, because that call loads the
// store.
class ResearchWorkspaceSheetsTest : public ResearchWorkspaceFixture {};

TEST_F(ResearchWorkspaceSheetsTest, DeletionQuestionsSayWhatIsDeletedAndWhatIsKept)
{
    const ResearchSource source = sourceNumbered(1, u"The river ran on past the mill."_qs);
    repository->saveSource(source);
    ResearchDossier dossier = researchDossier({source});
    // Ranges are half-open: 4 to 9 is “river”, 10 to 13 is “ran”, and 20 to 24 cuts across words
    // as “t th”. The question only counts passages, so the third need not be a word.
    dossier.evidence = {passage(source, 4, 9), passage(source, 10, 13), passage(source, 20, 24)};
    ResearchCountResult plain{QUuid::createUuid(), u"river"_qs, false, {{source.id, 1}}, 10};
    ResearchCountResult term{QUuid::createUuid(), u"mill"_qs, false, {{source.id, 1}}, 11};
    ResearchStatisticsResult calculation;
    calculation.id = QUuid::createUuid();
    // The same count result, under the same id, sits both inside the calculation and in the
    // dossier's counts. That shared id is how a request to delete one count can turn out to
    // concern a whole calculation.
    calculation.terms = {term};
    dossier.counts = {plain, term};
    dossier.statistics = std::vector{calculation};
    repository->saveDossier(dossier);
    makeWorkspace();
    // With nothing pending the title falls back to a bare question.
    EXPECT_EQ(workspace->deletion()->deletionTitle(), u"Delete?"_qs);

    std::vector<QUuid> ids;
    for (const ResearchEvidence& e : dossier.evidence)
        ids.push_back(e.id);
    workspace->deletion()->setPendingDeletion(ResearchDeletionRequest::ofEvidence(dossier.id, ids));
    EXPECT_EQ(workspace->deletion()->deletionTitle(), u"Delete passages?"_qs);
    EXPECT_THAT(workspace->deletion()->deletionMessage().toStdString(), HasSubstr("Delete 3 passages"));
    EXPECT_THAT(workspace->deletion()->deletionMessage().toStdString(), HasSubstr("deletes 0 analyses"));

    // This id belongs to a calculation, so the question covers all of its word counts and its
    // report. It also replaces the pending passage question without a cancel in between.
    workspace->counts()->requestCountDeletion(term.id.toString());
    EXPECT_EQ(workspace->deletion()->deletionTitle(), u"Delete count result?"_qs);
    EXPECT_EQ(workspace->deletion()->deletionMessage(), u"Delete this calculation, all its word counts, and its saved report? "
                                            u"Source documents and other results are kept."_qs);
    // No calculation holds this count, so the question names its term and nothing else goes with
    // it.
    workspace->counts()->requestCountDeletion(plain.id.toString());
    EXPECT_EQ(workspace->deletion()->deletionMessage(),
              u"Delete the saved count for “river”? Sources, passages, and other results are kept."_qs);

    ResearchAnalysis analysis;
    // An analysis that carries the calculation's id gets the calculation's wording. With the fresh
    // id given further down it is an ordinary analysis, named by its question.
    analysis.id = calculation.id;
    analysis.question = u"Which words?"_qs;
    workspace->deletion()->setPendingDeletion(ResearchDeletionRequest::ofAnalysis(dossier.id, analysis));
    EXPECT_THAT(workspace->deletion()->deletionMessage().toStdString(), HasSubstr("Delete this calculation"));
    analysis.id = QUuid::createUuid();
    // A follow-up is stored as a heading line and a JSON object. The deletion question has to show
    // just the latestReply value, “Why the mill?”, and none of the wrapping.
    analysis.question = u"Quillmarsh research follow-up (context is data; latestReply is the current request):\n"
                        u"{\"latestReply\": \"Why the mill?\"}"_qs;
    workspace->deletion()->setPendingDeletion(ResearchDeletionRequest::ofAnalysis(dossier.id, analysis));
    EXPECT_EQ(workspace->deletion()->deletionMessage(),
              u"Delete “Why the mill?” and its saved progress? Sources, passages, and other analyses are kept."_qs);

    workspace->deletion()->cancelDeletion();
    EXPECT_FALSE(workspace->deletion()->hasPendingDeletion());
}

TEST_F(ResearchWorkspaceSheetsTest, DeleteWaitsForAJobButNotForSavingNotes)
{
    const ResearchDossier dossier = savedDossier(1);
    makeWorkspace();
    workspace->header()->requestResearchDeletion();
    ASSERT_TRUE(workspace->deletion()->hasPendingDeletion());
    EXPECT_TRUE(workspace->deletion()->canConfirmDeletion());

    // The question is already pending when the job starts, so whether it can be confirmed must
    // follow the store's present state, not the state when it was asked.
    const QUuid job = store->beginJob(u"Working…"_qs);
    store->setJob(std::make_shared<ResearchJob>());
    EXPECT_FALSE(workspace->deletion()->canConfirmDeletion());
    // confirmDeletion makes the check itself, so a call that gets past a disabled button still
    // deletes nothing.
    workspace->deletion()->confirmDeletion();
    EXPECT_TRUE(workspace->deletion()->hasPendingDeletion()); // not run
    store->finishJob(job);

    // Saving a note alone keeps Delete enabled.
    const ResearchEvidence& evidence = dossier.evidence.front();
    store->evidence().stageEvidenceEdit(dossier.id, evidence.id, u"a note"_qs, {}, true);
    bool saved = false;
    store->evidence().flushEvidenceEdits([&](bool) { saved = true; });
    // The save must still be in flight here, or the next check would say nothing about deleting
    // during one.
    ASSERT_TRUE(store->isSavingEvidence());
    EXPECT_TRUE(workspace->deletion()->canConfirmDeletion());
    ASSERT_TRUE(QM_PUMP_UNTIL(saved));

    workspace->deletion()->confirmDeletion();
    // The question goes away at once, while the dossier leaves the store only after the event loop
    // has run.
    EXPECT_FALSE(workspace->deletion()->hasPendingDeletion());
    ASSERT_TRUE(QM_PUMP_UNTIL(store->dossiers().empty() && !store->isBusy()));
    EXPECT_FALSE(workspace->hasSelection()); // back to the introduction
}

TEST_F(ResearchWorkspaceSheetsTest, ASourceInUseOpensItsUsageAndAFreeOneIsDeletedAndUnticked)
{
    saveMarshSources();
    // Marsh uses the first source and nothing uses the second, which gives one source of each
    // kind.
    const ResearchDossier marsh = saveDossier(u"Marsh"_qs, u"marshes"_qs, {first});
    makeWorkspace();
    // Ticked for the new research form, so that deleting the source has a tick to clear.
    workspace->sidebar()->setSourceChecked(second.id.toString(), true);

    // A source in use poses no deletion question. The sheet lists the researches that hold it
    // instead, here just Marsh.
    workspace->sidebar()->requestSourceDeletion(first.id.toString());
    EXPECT_EQ(workspace->sheet()->modalKind(), u"sourceUsage"_qs);
    EXPECT_FALSE(workspace->deletion()->hasPendingDeletion());
    ASSERT_EQ(workspace->sheet()->sourceUsage()->count(), 1);
    EXPECT_EQ(workspace->sheet()->sourceUsage()->rows().front().title, u"Marsh"_qs);
    // Following a row does two things: it closes the sheet and selects that research.
    workspace->sheet()->openUsingResearch(marsh.id.toString());
    EXPECT_EQ(workspace->sheet()->modalKind(), QString());
    EXPECT_EQ(store->selectedDossierID(), marsh.id);

    workspace->sidebar()->requestSourceDeletion(second.id.toString());
    EXPECT_EQ(workspace->deletion()->deletionTitle(), u"Delete source?"_qs);
    EXPECT_THAT(workspace->deletion()->deletionMessage().toStdString(), HasSubstr("Delete “"));
    workspace->deletion()->confirmDeletion();
    ASSERT_TRUE(QM_PUMP_UNTIL(store->sources().size() == 1 && !store->isBusy()));
    // Gives the sidebar a turn to take in the shorter source list before its ticks are read.
    pump();
    EXPECT_FALSE(workspace->sidebar()->sourceIDs().contains(second.id));
}

TEST_F(ResearchWorkspaceSheetsTest, APasteThatIsNotSavedKeepsTheSheetOpenWithItsText)
{
    makeWorkspace();
    workspace->sidebar()->pasteText();
    ResearchPasteEditor* paste = workspace->sheet()->pasteEditor();
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->canConfirm());
    paste->setTitle(u"Too long"_qs);
    // One byte over the limit, since each “a” takes a single byte. The editor still allows
    // confirming, so the refusal comes from the save and not from the button.
    const QString huge(static_cast<qsizetype>(ResearchSourceIntake::maximumPastedBytes) + 1, u'a');
    paste->setText(huge);
    ASSERT_TRUE(paste->canConfirm());
    paste->confirm();
    ASSERT_TRUE(QM_PUMP_UNTIL(!paste->isConfirming()));
    EXPECT_EQ(workspace->sheet()->modalKind(), u"paste"_qs);
    EXPECT_EQ(paste->errorMessage(), u"Paste readable text up to 50 MB."_qs);
    // Comparing sizes shows that the text was kept, without a failure printing megabytes of it.
    EXPECT_EQ(paste->text().size(), huge.size());

    // The same editor is used again because the sheet never closed: a refused confirm must leave
    // it ready for another try.
    paste->setTitle(u"Marsh notes"_qs);
    paste->setText(u"The marsh, the marsh, the marsh."_qs);
    paste->confirm();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->sheet()->modalKind().isEmpty()));
    ASSERT_EQ(store->sources().size(), 1u);
    EXPECT_EQ(store->sources().front().displayName, u"Marsh notes"_qs);
}

TEST_F(ResearchWorkspaceSheetsTest, ASilentRefusalKeepsTheSheetOpen)
{
    // The store has not loaded: it declines without a word.
    makeWorkspace(false, false);
    workspace->sidebar()->pasteText();
    ResearchPasteEditor* paste = workspace->sheet()->pasteEditor();
    ASSERT_NE(paste, nullptr);
    paste->setTitle(u"Notes"_qs);
    paste->setText(u"Some text."_qs);
    paste->confirm();
    // Neither an error nor a closed sheet will come to wait for, so the end of confirming is the
    // only sign that the attempt is over.
    ASSERT_TRUE(QM_PUMP_UNTIL(!paste->isConfirming()));
    EXPECT_EQ(workspace->sheet()->modalKind(), u"paste"_qs);
    EXPECT_EQ(paste->errorMessage(), QString());
    EXPECT_EQ(paste->text(), u"Some text."_qs);
}

TEST_F(ResearchWorkspaceSheetsTest, RenameDetailsAndAddSourcesSaveThroughTheStore)
{
    saveMarshSources();
    const ResearchDossier marsh = saveDossier(u"Marsh"_qs, u"marshes"_qs, {first});
    makeWorkspace();
    // The header's actions work on the selected research, so it has to be selected before renaming
    // or adding sources.
    store->setSelectedDossierID(marsh.id);

    workspace->header()->renameResearch();
    ResearchRenameEditor* rename = workspace->sheet()->renameEditor();
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->title(), u"Marsh"_qs);
    // Blank space alone does not count as a title. Below, “  Wet lands  ” is saved as “Wet lands”:
    // the outer spaces go and the inner one stays.
    rename->setTitle(u"   "_qs);
    EXPECT_FALSE(rename->canConfirm());
    rename->setTitle(u"  Wet lands  "_qs);
    rename->confirm();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->sheet()->modalKind().isEmpty()));
    EXPECT_EQ(workspace->header()->selectedTitle(), u"Wet lands"_qs);

    workspace->sidebar()->editSource(first.id.toString());
    ResearchMetadataEditor* details = workspace->sheet()->metadataEditor();
    ASSERT_NE(details, nullptr);
    details->setAuthor(u"A. Reed"_qs);
    details->confirm();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->sheet()->modalKind().isEmpty()));
    // The order of the two sources in the store is not assumed: when the front one has no author,
    // the back one is read.
    EXPECT_EQ(store->sources().front().bibliography.author.isEmpty()
                  ? store->sources().back().bibliography.author
                  : store->sources().front().bibliography.author,
              u"A. Reed"_qs);

    workspace->header()->addSourcesToResearch();
    ResearchAddSourcesEditor* add = workspace->sheet()->addSourcesEditor();
    ASSERT_NE(add, nullptr);
    // Marsh already holds the first source, so only the second is on offer.
    ASSERT_EQ(add->availableSources()->count(), 1);
    EXPECT_FALSE(add->canConfirm());
    add->setSourceChecked(second.id.toString(), true);
    // Unticking must bring the editor back to having nothing to add, as if the source had never
    // been ticked.
    add->setSourceChecked(second.id.toString(), false);
    EXPECT_FALSE(add->canConfirm());
    add->setSourceChecked(second.id.toString(), true);
    add->confirm();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->sheet()->modalKind().isEmpty()));
    EXPECT_EQ(store->selectedDossier()->sourceIDs.size(), 2u);

    // Opened again, the sheet reflects the research as just saved: both sources are in it, so none
    // is left to add.
    workspace->header()->addSourcesToResearch();
    EXPECT_FALSE(workspace->sheet()->addSourcesEditor()->hasAvailableSources());
    EXPECT_FALSE(workspace->sheet()->addSourcesEditor()->canConfirm());
}

TEST_F(ResearchWorkspaceSheetsTest, TheSameIdentityKeepsTheSheetAndAnotherReplacesIt)
{
    saveMarshSources();
    makeWorkspace();
    workspace->sidebar()->editSource(first.id.toString());
    ResearchMetadataEditor* details = workspace->sheet()->metadataEditor();
    details->setAuthor(u"typed"_qs);
    workspace->sheet()->setModal(ResearchModal::metadata(first.id));
    // The same pointer means the same editor, so what was typed into it is not lost when its sheet
    // is asked for again.
    EXPECT_EQ(workspace->sheet()->metadataEditor(), details);
    // The source is the same but the kind of sheet differs, and that is enough to replace the
    // sheet and drop its editor.
    workspace->sheet()->setModal(ResearchModal::sourceUsage(first.id));
    EXPECT_EQ(workspace->sheet()->metadataEditor(), nullptr);
    EXPECT_EQ(workspace->sheet()->modalKind(), u"sourceUsage"_qs);
}

} // namespace
} // namespace qm::test
