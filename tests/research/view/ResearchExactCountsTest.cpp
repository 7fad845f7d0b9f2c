// SPDX-License-Identifier: GPL-3.0-or-later
// The exact counts and find in sources without a screen: a count topic
// counted and answered, and only the newest find of the selection shown.
#include "research/view/ResearchWorkspaceFixture.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include "support/EventLoop.h"

#include <gmock/gmock.h>

namespace qm::test {
namespace {

class ResearchExactCountsTest : public ResearchWorkspaceFixture {};

// The term to count is taken from the question itself: this one yields “marsh”, as the button
// title below shows.
const QString countTopic = u"How many times does the word marsh appear?"_qs;

// A topic that asks for a count switches the overview to its count layout and hides the run
// control. The count starts only when countTopicTerm is called, and the answer, the checked line
// and the sidebar summary then report its result.
TEST_F(ResearchExactCountsTest, ACountTopicIsCountedAndAnsweredNeverScanned)
{
    saveMarshSources();
    // One research has a single source and the other has two, which covers both wordings of the
    // checked line: "the 1 selected source" and "all 2 selected sources".
    const ResearchDossier marsh = saveDossier(u"Marsh"_qs, countTopic, {first});
    const ResearchDossier heron =
        saveDossier(u"Heron"_qs, u"How many times does the word heron appear?"_qs, {first, second});
    makeWorkspace();
    store->setSelectedDossierID(marsh.id);
    EXPECT_TRUE(workspace->overview()->isCountLayout());
    EXPECT_FALSE(workspace->counts()->countComplete());
    EXPECT_FALSE(workspace->overview()->showsRunControl());
    EXPECT_EQ(workspace->counts()->countTopicButtonTitle(), u"Count “marsh”"_qs);
    EXPECT_EQ(ResearchSidebarModel::researchSummary(*store->selectedDossier()), u"Exact count not started"_qs);

    workspace->counts()->countTopicTerm();
    // Both conditions are needed: the answer must be there and the store must be idle again before
    // the next count is started.
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->counts()->countComplete() && !store->isBusy()));
    EXPECT_EQ(workspace->counts()->countAnswer(), u"“marsh” occurs 3 times."_qs);
    EXPECT_EQ(workspace->counts()->countCheckedLine(), u"Checked the complete extracted text of the 1 selected source."_qs);
    EXPECT_FALSE(workspace->counts()->showsZeroSentence());
    EXPECT_EQ(ResearchSidebarModel::researchSummary(*store->selectedDossier()), u"“marsh”: 3 occurrences"_qs);
    ASSERT_EQ(workspace->counts()->countCards()->count(), 1);

    store->setSelectedDossierID(heron.id);
    workspace->counts()->countTopicTerm();
    ASSERT_TRUE(QM_PUMP_UNTIL(workspace->counts()->countComplete() && !store->isBusy()));
    EXPECT_EQ(workspace->counts()->countAnswer(), u"“heron” occurs 0 times."_qs);
    // The zero sentence belongs to a finished count that found nothing; it stayed hidden for the
    // three occurrences of marsh.
    EXPECT_TRUE(workspace->counts()->showsZeroSentence());
    EXPECT_EQ(workspace->counts()->countCheckedLine(), u"Checked the complete extracted text of all 2 selected sources."_qs);

    // The answer is worded when it is read, in the language set at that moment, so the finished
    // count needs no second run. Russian needs its own plural form here: 3 takes "раза".
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("ru"));
    store->setSelectedDossierID(marsh.id);
    EXPECT_EQ(workspace->counts()->countAnswer(), u"«marsh» встречается 3 раза."_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("es"));
    EXPECT_EQ(workspace->counts()->countAnswer(), u"«marsh» aparece 3 veces."_qs);
}

TEST_F(ResearchExactCountsTest, OnlyTheNewestFindOfTheSameResearchIsShown)
{
    saveMarshSources();
    const ResearchDossier marsh = saveDossier(u"Marsh"_qs, countTopic, {first, second});
    // With true, searches are collected in the fixture's list instead of being run, and the test
    // answers each through its done callback in the order it chooses.
    makeWorkspace(true);
    store->setSelectedDossierID(marsh.id);
    workspace->counts()->setTerm(u"marsh"_qs);
    // Both requests have the same term and the same research, so neither can tell them apart. Only
    // the order of asking decides which answer counts.
    workspace->counts()->findOccurrences();
    workspace->counts()->findOccurrences();
    ASSERT_EQ(searches.size(), 2u);
    ResearchTextSearch::Page older;
    older.term = u"old"_qs;
    ResearchTextSearch::Page newer;
    newer.term = u"marsh"_qs;
    newer.totalCount = 4;

    // The older answer arrives first and is dropped: its page is not shown and the search still
    // counts as running.
    searches[0].done({older, nullptr});
    EXPECT_TRUE(workspace->find()->isSearching()); // the newer one still runs
    EXPECT_FALSE(workspace->find()->hasSearchPage());
    searches[1].done({newer, nullptr});
    EXPECT_FALSE(workspace->find()->isSearching());
    ASSERT_TRUE(workspace->find()->hasSearchPage());
    EXPECT_EQ(workspace->find()->searchHeading(), u"4 exact occurrences of “marsh”"_qs);

    // A failure of the newest request shows its message and removes the list.
    workspace->counts()->findOccurrences();
    // A failure comes through the same callback as a result, with no page and the exception in its
    // place.
    searches.back().done({std::nullopt, std::make_exception_ptr(std::runtime_error("search failed"))});
    EXPECT_FALSE(workspace->find()->hasSearchPage());
    EXPECT_FALSE(workspace->errorMessage().isEmpty());
}

TEST_F(ResearchExactCountsTest, FindPagesThroughTheStoresSourcesFiftyAtATime)
{
    QString text;
    // 120 matches make two full pages of 50 and a last one of 20.
    for (int i = 0; i < 120; ++i)
        text += u"marsh "_qs;
    const ResearchSource source = sourceNumbered(1, text);
    repository->saveSource(source);
    const ResearchDossier dossier = saveDossier(u"Many"_qs, u"marshes"_qs, {source});
    makeWorkspace();
    store->setSelectedDossierID(dossier.id);
    // The spaces around the term are not searched for; the heading at the end names plain “marsh”.
    // The term is also independent of the topic, which is "marshes".
    workspace->counts()->setTerm(u"  marsh "_qs);
    workspace->counts()->findOccurrences();
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->find()->isSearching()));
    ASSERT_TRUE(workspace->find()->hasSearchPage());
    EXPECT_EQ(workspace->find()->searchMatches()->count(), 50);
    EXPECT_FALSE(workspace->find()->canSearchPrevious());
    EXPECT_TRUE(workspace->find()->canSearchNext());
    workspace->find()->searchNext();
    // Each page is awaited before the next is requested, since a newer find makes the answer of an
    // unfinished one stale.
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->find()->isSearching()));
    workspace->find()->searchNext();
    ASSERT_TRUE(QM_PUMP_UNTIL(!workspace->find()->isSearching()));
    // The offset counts matches, not pages: it goes from 0 to 50 to 100. The 20 matches left reach
    // the total of 120, so there is no next page.
    EXPECT_EQ(workspace->find()->searchPage()->offset, 100);
    EXPECT_EQ(workspace->find()->searchMatches()->count(), 20);
    EXPECT_FALSE(workspace->find()->canSearchNext());
    // The heading gives the total over all pages, not the 20 matches on this one.
    EXPECT_EQ(workspace->find()->searchHeading(), u"120 exact occurrences of “marsh”"_qs);
}

} // namespace
} // namespace qm::test
