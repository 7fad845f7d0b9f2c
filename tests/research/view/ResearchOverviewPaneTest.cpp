// SPDX-License-Identifier: GPL-3.0-or-later
// The overview pane without a screen: the scan's summary and run control
// after the run status, and a run that waits for the notes.
#include "research/view/ResearchWorkspaceFixture.h"
#include "research/store/ResearchEvidenceEditor.h"

#include "support/EventLoop.h"

#include <gmock/gmock.h>

namespace qm::test {
namespace {

// Saves dossiers through the repository, builds the workspace over them and reads the overview
// pane's answers as plain values. Repository saves come before makeWorkspace(), because that is
// when the store loads; later changes go through the store itself. The pane has no research
// argument: it follows the store's selected dossier, so a test selects first and asks afterwards.
// Work that finishes later is awaited by pumping the event loop.
class ResearchOverviewPaneTest : public ResearchWorkspaceFixture {};

TEST_F(ResearchOverviewPaneTest, TheScanSummaryFollowsTheRunStatus)
{
    const ResearchSource source = sourceNumbered(1);
    repository->saveSource(source);
    struct Case {
        ResearchRunStatus status;
        qint64 totalChunks;
        int processed;
        const char* title;
        bool bar;
        const char* control; // empty: none
    };
    // The rows cover the edges of the rule. A ready research with 1 of 4 chunks processed still
    // reads "Not started", and a paused one with 0 total chunks has no bar, since there is no
    // total to measure against.
    std::vector<Case> cases{
        {ResearchRunStatus::ready, 4, 0, "Not started", false, "Start research"},
        {ResearchRunStatus::ready, 4, 1, "Not started", false, "Start research"},
        {ResearchRunStatus::paused, 4, 2, "Scan paused", true, "Resume full scan"},
        {ResearchRunStatus::paused, 0, 0, "Scan paused", false, "Resume full scan"},
        {ResearchRunStatus::failed, 4, 3, "Scan needs attention", true, "Resume full scan"},
        {ResearchRunStatus::completed, 4, 4, "Full scan completed", false, ""},
    };
    // Runs parallel to cases: ids[i] is the saved dossier built from cases[i].
    std::vector<QUuid> ids;
    for (const Case& c : cases) {
        ResearchDossier dossier = researchDossier({source});
        dossier.id = QUuid::createUuid();
        dossier.status = c.status;
        dossier.totalChunks = c.totalChunks;
        for (int i = 0; i < c.processed; ++i)
            dossier.processedChunkIDs << QString::number(i);
        repository->saveDossier(dossier);
        ids.push_back(dossier.id);
    }
    makeWorkspace();
    // Loading turns a research left running into a paused one; a running
    // one is what the store itself writes.
    ResearchDossier running = *std::ranges::find_if(store->dossiers(), [&](const ResearchDossier& d) { return d.id == ids[1]; });
    // The copy comes from ids[1], so it already has 1 of 4 chunks processed, as the row inserted
    // below states. A new id keeps it from replacing that dossier.
    running.id = QUuid::createUuid();
    running.status = ResearchRunStatus::running;
    bool written = false;
    store->persistDossier(running, [&](ResearchDone) { written = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(written));
    // Both vectors grow at index 2, which keeps cases[i] and ids[i] paired. Index 0 stays the
    // untouched ready research that the busy check at the end needs.
    cases.insert(cases.begin() + 2, {ResearchRunStatus::running, 4, 1, "Scanning source text", true, "Resume full scan"});
    ids.insert(ids.begin() + 2, running.id);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        store->setSelectedDossierID(ids[i]);
        EXPECT_FALSE(workspace->overview()->isCountLayout());
        EXPECT_EQ(workspace->overview()->scanStatusTitle(), QString::fromUtf8(c.title)) << i;
        EXPECT_EQ(workspace->overview()->showsProgressBar(), c.bar) << i;
        // An empty control string starts with its terminating zero, so this expects no control for
        // the completed row.
        EXPECT_EQ(workspace->overview()->showsRunControl(), *c.control != 0) << i;
        if (*c.control) {
            EXPECT_EQ(workspace->overview()->runControlTitle(), QString::fromUtf8(c.control)) << i;
        }
        // Of the two ready rows only the one with 0 processed chunks expects a hint; with 1
        // processed the text is real progress.
        EXPECT_EQ(workspace->overview()->scanProgressIsHint(), c.status == ResearchRunStatus::ready && c.processed == 0) << i;
    }
    // Busy with any job: no run control anywhere.
    store->setSelectedDossierID(ids[0]);
    // ids[0] offered "Start research" in the loop, so the job alone explains why the control is
    // gone.
    const QUuid job = store->beginJob(u"Working…"_qs);
    EXPECT_FALSE(workspace->overview()->showsRunControl());
    store->finishJob(job);
}

TEST_F(ResearchOverviewPaneTest, ACompletedResearchSaysWhyItHasNoPassages)
{
    const ResearchSource source = sourceNumbered(1);
    repository->saveSource(source);
    ResearchDossier emptied = researchDossier({source});
    emptied.id = QUuid::createUuid();
    emptied.status = ResearchRunStatus::completed;
    emptied.deletedEvidenceIDs = std::vector<QUuid>{QUuid::createUuid()};
    repository->saveDossier(emptied);
    // The copy differs from the first dossier only in its id and in having no record of deleted
    // passages, so that record decides between the two texts.
    ResearchDossier none = emptied;
    none.id = QUuid::createUuid();
    none.deletedEvidenceIDs.reset();
    repository->saveDossier(none);
    makeWorkspace();
    store->setSelectedDossierID(emptied.id);
    EXPECT_EQ(workspace->overview()->scanFinishedText(), u"All saved passages have been deleted. Source documents are kept."_qs);
    store->setSelectedDossierID(none.id);
    EXPECT_EQ(workspace->overview()->scanFinishedText(), u"The full scan finished. No passages matching this topic were found."_qs);
}

TEST_F(ResearchOverviewPaneTest, ARunForAResearchLeftBeforeTheNotesAreSavedStartsNothing)
{
    const ResearchDossier left = savedDossier(1);
    const ResearchDossier other = saveDossier(u"Other"_qs, u"mills"_qs, {});
    makeWorkspace();
    store->setSelectedDossierID(left.id);
    // The staged note is unsaved when the run is asked for, which makes the run wait for the save.
    store->evidence().stageEvidenceEdit(left.id, left.evidence.front().id, u"a note"_qs, {}, true);
    workspace->overview()->runSelectedResearch();
    // The selection moves before the event loop turns again, so the wait ends with another
    // research selected.
    store->setSelectedDossierID(other.id);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->hasUnsavedEvidenceEdits() && !store->isBusy()));
    // One more turn after the save gives a wrongly started run the chance to show up before the
    // checks.
    pump();
    EXPECT_EQ(store->activeJobID(), std::nullopt);
    EXPECT_EQ(store->selectedDossier()->status, ResearchRunStatus::ready);
}

} // namespace
} // namespace qm::test
