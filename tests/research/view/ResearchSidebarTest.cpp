// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar and new-research form without a screen: creating a research,
// and sources brought in arriving ticked.
#include "research/view/ResearchWorkspaceFixture.h"

#include "support/EventLoop.h"

#include <gmock/gmock.h>

namespace qm::test {
namespace {

// Fills in the new-research form as a user would, with topic, ticked sources and submit, and
// follows the result into the count, overview and activity panes. The form decides from the topic
// whether a research is counted or scanned. Submitting and importing run as store jobs, so the
// tests pump until the store is idle or the activity shows. File choices go through the fixture's
// panel, which records what it was asked and replies when the test calls answer().
class ResearchSidebarTest : public ResearchWorkspaceFixture {};

// Worded as a question about one word, which the form recognises as an exact count; "reeds and
// birds" is not.
const QString countTopic = u"How many times does the word marsh appear?"_qs;

TEST_F(ResearchSidebarTest, CreatingACountResearchCountsItAndClosesTheForm)
{
    saveMarshSources();
    makeWorkspace();
    EXPECT_TRUE(workspace->sidebar()->showNewDossier()); // no research yet
    EXPECT_FALSE(workspace->sidebar()->canCreate());
    workspace->sidebar()->setTopic(countTopic);
    EXPECT_EQ(workspace->sidebar()->countHint(),
              u"Exact count: “marsh”. Counts all selected source text without the model."_qs);
    EXPECT_EQ(workspace->sidebar()->createButtonLabel(), u"Create and count"_qs);
    EXPECT_FALSE(workspace->sidebar()->canCreate()); // no source ticked
    workspace->sidebar()->setSourceChecked(first.id.toString(), true);
    // A source is ticked by now, so the blank topic alone blocks creation: spaces do not count as
    // a topic.
    workspace->sidebar()->setTopic(u"   "_qs);
    EXPECT_FALSE(workspace->sidebar()->canCreate());
    workspace->sidebar()->setTopic(countTopic);
    ASSERT_TRUE(workspace->sidebar()->canCreate());

    workspace->sidebar()->submitNewResearch();
    // Selection, a complete count and an idle store need not come at the same moment, so the wait
    // asks for the three together.
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->hasSelection() && workspace->counts()->countComplete() && !store->isBusy()));
    EXPECT_EQ(workspace->counts()->countAnswer(), u"“marsh” occurs 3 times."_qs);
    EXPECT_FALSE(workspace->sidebar()->showNewDossier());
    EXPECT_EQ(workspace->sidebar()->topic(), QString());
    EXPECT_TRUE(workspace->sidebar()->sourceIDs().contains(first.id)); // kept for the next research

    workspace->sidebar()->setTopic(u"reeds and birds"_qs);
    EXPECT_EQ(workspace->sidebar()->countHint(), QString());
    EXPECT_EQ(workspace->sidebar()->createButtonLabel(), u"Create and start research"_qs);
}

TEST_F(ResearchSidebarTest, ImportedSourcesArriveTickedAndOldTicksStay)
{
    saveMarshSources();
    makeWorkspace();
    workspace->sidebar()->setSourceChecked(first.id.toString(), true);
    const QString a = outsideFile(u"a.txt"_qs, "Reeds by the water.");
    const QString b = outsideFile(u"b.txt"_qs, "Herons in the reeds.");
    workspace->sidebar()->chooseSourceFiles();
    ASSERT_EQ(panel.asked, std::vector{ResearchOpenPanel::Purpose::documents});
    panel.answer({a, b});
    // Two marsh sources plus the two files make four.
    ASSERT_TRUE(QM_PUMP_UNTIL(store->sources().size() == 4 && !store->isBusy()));
    pump();
    // The three ticks are the old one on the first source and the two new files. The second source
    // was never ticked and must stay so.
    EXPECT_EQ(workspace->sidebar()->sourceIDs().size(), 3);
    EXPECT_FALSE(workspace->sidebar()->sourceIDs().contains(second.id));

    // A cancelled panel starts nothing.
    workspace->sidebar()->chooseResearchArchive();
    panel.answer({});
    EXPECT_FALSE(store->isBusy());
}

TEST_F(ResearchSidebarTest, AnArchiveOverTheLimitIsRefusedAndAddsNothing)
{
    makeWorkspace();
    const QString path = m_dir.path() + u"/huge.json"_qs;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that has to be refused.
    ASSERT_TRUE(file.resize(ResearchArchive::maximumBytes + 1)); // sparse
    file.close();
    workspace->sidebar()->importResearchArchive(path);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy() && !workspace->errorMessage().isEmpty()));
    EXPECT_EQ(workspace->errorMessage(), u"Research archive exceeds the 256 MB import limit."_qs);
    EXPECT_TRUE(store->dossiers().empty());
    EXPECT_TRUE(store->sources().empty());
}

TEST_F(ResearchSidebarTest, CreatingAScanTopicStartsTheScanAndStopEndsIt)
{
    saveMarshSources();
    makeWorkspace();
    workspace->sidebar()->setTopic(u"birds over the marsh"_qs);
    workspace->sidebar()->setSourceChecked(first.id.toString(), true);
    workspace->sidebar()->submitNewResearch();
    // Catches the scan while it is still running; the stop below needs a live job.
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->hasSelection() && workspace->activity()->showsActivity()));
    EXPECT_FALSE(workspace->overview()->isCountLayout());
    EXPECT_TRUE(workspace->activity()->showsStop());
    EXPECT_FALSE(workspace->overview()->showsRunControl()); // busy
    workspace->activity()->stop();
    // Stopping is a request, and the job ends in a later turn of the event loop.
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy()));
    EXPECT_FALSE(workspace->activity()->showsActivity());
}

} // namespace
} // namespace qm::test
