// SPDX-License-Identifier: GPL-3.0-or-later
// The passages pane without a screen: the filter rule, the page of groups,
// the numbers, the bulk actions and where a passage lies in its source.
#include "research/view/ResearchWorkspaceFixture.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "research/store/ResearchEvidenceEditor.h"

#include "support/EventLoop.h"
#include "research/view/ResearchPassageLocator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gmock/gmock.h>

#include <mutex>

namespace qm::test {
namespace {

// Saves dossiers with known passages, opens the passages pane on them, then changes filters, pages
// or inclusion and reads back counts, texts and rows. The filter rule and the locator are also
// called directly, without a workspace. Expected numbers follow from how the passages are laid
// out: separate ranges give one group per passage, and the pane shows thirty groups to a page.
// Staged edits, saves and deferred deletions finish later, so tests pump the event loop or send
// those events before they check the outcome.
class ResearchPassagesTest : public ResearchWorkspaceFixture {
protected:
    // A research over one source of `count` separate five-unit passages, one
    // group each, saved before the store loads.
    ResearchDossier saveSeparatePassages(int count)
    {
        // One repeat is ten units: five letters, then five dots. Passage i covers 10i to 10i + 5,
        // for example 20 to 25 for i = 2, so a gap of five units keeps neighbours from overlapping
        // and sharing a group.
        source = sourceNumbered(7, QString(u"abcde....."_qs).repeated(count));
        repository->saveSource(source);
        ResearchDossier dossier = researchDossier({source});
        dossier.id = QUuid::createUuid();
        dossier.title = u"Separate"_qs;
        dossier.topic = u"letters"_qs;
        for (int i = 0; i < count; ++i)
            dossier.evidence.push_back(passage(source, i * 10, i * 10 + 5));
        repository->saveDossier(dossier);
        return dossier;
    }
    // The dossier must already be saved, because the store loads while the workspace is made.
    // Selection goes through the sidebar by id text, and the pump lets the work that follows from
    // it run before the test reads the pane.
    void open(const ResearchDossier& dossier)
    {
        makeWorkspace();
        workspace->sidebar()->selectDossier(dossier.id.toString());
        workspace->setSelectedPane(ResearchPane::passages);
        pump();
    }
    // Reads the passages in the order the list holds them and looks up their numbers by id, so a
    // filtered list shows gaps instead of a fresh count from 1.
    std::vector<int> shownNumbers() const
    {
        std::vector<int> numbers;
        for (const ResearchEvidence& e : workspace->passages()->passageList().matching)
            numbers.push_back(workspace->passages()->passageList().numbers.value(e.id));
        return numbers;
    }
    // Kept by saveSeparatePassages() so that a test can filter by the id of the source it made.
    ResearchSource source;
};

// The context texts hold "heron" and "egret", words found in none of the searched fields. A query
// for either one must therefore fail, which shows that context is not searched.
ResearchEvidence textPassage(const QString& quote, const QString& note, const QString& reason, QStringList tags)
{
    ResearchEvidence e;
    e.id = QUuid::createUuid();
    e.sourceID = QUuid::createUuid();
    e.quote = quote;
    e.note = note;
    e.reason = reason;
    e.tags = std::move(tags);
    e.contextBefore = u"heron before"_qs;
    e.contextAfter = u"egret after"_qs;
    return e;
}

TEST(ResearchPassageFiltersTest, TheTextIsLookedForInQuoteNoteReasonAndEachTagAlone)
{
    const ResearchEvidence e =
        textPassage(u"the saltmarsh lay still"_qs, u"my note"_qs, u"mentions tides"_qs, {u"birds"_qs, u"water"_qs});
    struct Case {
        QString query;
        bool matches;
    };
    // "MARSH" is found inside "saltmarsh", so neither case nor word borders count. A blank query
    // lets the passage through and " note\n" is trimmed first. "birds water" and "birds, water"
    // fail although both tags exist, because tags are compared one at a time and not as joined
    // text.
    for (const Case& c : {Case{u"MARSH"_qs, true}, Case{u"  \n "_qs, true}, Case{u" note\n"_qs, true},
                          Case{u"tides"_qs, true}, Case{u"wat"_qs, true}, Case{u"heron"_qs, false},
                          Case{u"egret"_qs, false}, Case{u"birds water"_qs, false}, Case{u"birds, water"_qs, false}}) {
        ResearchPassageFilters filters;
        filters.query = c.query;
        EXPECT_EQ(filters.matches(e), c.matches) << c.query.toStdString();
    }
}

TEST(ResearchPassageFiltersTest, SourceConnectionAndInclusionMustAllPass)
{
    ResearchEvidence e = textPassage(u"quote"_qs, {}, {}, {});
    e.relation = ResearchRelation::indirect;
    e.isIncluded = false;
    struct Case {
        std::optional<QUuid> source;
        QString relation;
        QString inclusion;
        bool matches;
    };
    const QUuid other = QUuid::createUuid();
    // The passage is indirect and excluded. The third to fifth rows each break one condition and
    // leave the other two open, so one failure is enough to reject. In the last row the unknown
    // words are not taken as "all".
    for (const Case& c : {Case{std::nullopt, u"all"_qs, u"all"_qs, true}, Case{e.sourceID, u"indirect"_qs, u"excluded"_qs, true},
                          Case{other, u"all"_qs, u"all"_qs, false}, Case{std::nullopt, u"direct"_qs, u"all"_qs, false},
                          Case{std::nullopt, u"all"_qs, u"included"_qs, false},
                          Case{std::nullopt, u"anything"_qs, u"anything"_qs, false}}) {
        ResearchPassageFilters filters;
        filters.sourceID = c.source;
        filters.relation = c.relation;
        filters.inclusion = c.inclusion;
        EXPECT_EQ(filters.matches(e), c.matches) << c.relation.toStdString() << " " << c.inclusion.toStdString();
    }
}

TEST_F(ResearchPassagesTest, ThirtyOneGroupsMakeTwoPagesAndAStoredPageBeyondShowsTheLast)
{
    open(saveSeparatePassages(31));
    // With 31 groups the first page is full at 30 and one group is left for the second.
    EXPECT_EQ(workspace->passageCards()->passageGroups()->count(), 30);
    EXPECT_TRUE(workspace->passages()->showsGroupPager());
    EXPECT_EQ(workspace->passages()->groupPagerText(), u"Page 1 of 2"_qs);
    EXPECT_FALSE(workspace->passages()->canShowPreviousGroupPage());
    EXPECT_TRUE(workspace->passages()->canShowNextGroupPage());
    EXPECT_EQ(workspace->passages()->passagesCountLine(), u"Matching 31 of 31 passages · 31 groups"_qs);

    workspace->passages()->showNextGroupPage();
    EXPECT_EQ(workspace->passageCards()->passageGroups()->count(), 1);
    EXPECT_EQ(workspace->passages()->groupPagerText(), u"Page 2 of 2"_qs);
    EXPECT_FALSE(workspace->passages()->canShowNextGroupPage());

    // Page indexes start at 0, so 5 lies past the last index, 1, and the last page is shown. The
    // step back below must count from the page shown: from the stored 5 it would reach 4, which
    // would still show page 2.
    workspace->passages()->setGroupPage(5);
    EXPECT_EQ(workspace->passageCards()->passageGroups()->count(), 1);
    EXPECT_EQ(workspace->passages()->groupPagerText(), u"Page 2 of 2"_qs);
    workspace->passages()->showPreviousGroupPage();
    EXPECT_EQ(workspace->passages()->groupPagerText(), u"Page 1 of 2"_qs);

    // A filter change goes back to the first page.
    workspace->passages()->showNextGroupPage();
    // The query is part of the quote "abcde" that the passages share, so 31 groups still match and
    // there are still two pages. Only the jump back to index 0 can change the pager text.
    workspace->passages()->setEvidenceQuery(u"abc"_qs);
    EXPECT_EQ(workspace->passages()->evidenceGroupPage(), 0);
    EXPECT_EQ(workspace->passages()->groupPagerText(), u"Page 1 of 2"_qs);
}

TEST_F(ResearchPassagesTest, ThirtyGroupsHaveNoPager)
{
    open(saveSeparatePassages(30));
    EXPECT_EQ(workspace->passageCards()->passageGroups()->count(), 30);
    EXPECT_FALSE(workspace->passages()->showsGroupPager());
    EXPECT_EQ(workspace->passages()->groupPagerText(), QString());
}

// The warnings Qt prints while it lives, from any thread.
class QtWarnings {
public:
    // The message handler belongs to the whole process, so the one in place before is remembered
    // for the destructor to put back. Create the object after the setup whose warnings do not
    // matter.
    QtWarnings() : m_previous(qInstallMessageHandler(&QtWarnings::keep)) {}
    // The old handler returns before the list is cleared, and the clearing keeps this object's
    // warnings out of a later object's list. The list is shared by the class, so two objects alive
    // at once would mix their warnings and the first to go would empty the list for both.
    ~QtWarnings()
    {
        qInstallMessageHandler(m_previous);
        const std::lock_guard lock(mutex());
        kept().clear();
    }
    // Returns a copy made under the lock, so the caller can read it while another thread adds a
    // warning.
    QStringList seen() const
    {
        const std::lock_guard lock(mutex());
        return kept();
    }

private:
    // A local static is built on first use, and the language makes that safe when several threads
    // arrive together.
    static std::mutex& mutex()
    {
        static std::mutex shared;
        return shared;
    }
    static QStringList& kept()
    {
        static QStringList warnings;
        return warnings;
    }
    // Qt takes a plain function pointer here, so the handler is static and reaches its list
    // through the static accessors. Messages of other types are dropped, not passed to the
    // previous handler, and stay unprinted while the object lives.
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type != QtWarningMsg)
            return;
        const std::lock_guard lock(mutex());
        kept().append(message);
    }
    QtMessageHandler m_previous;
};

TEST_F(ResearchPassagesTest, GroupsStillShownKeepTheirCardsAndTheOthersGo)
{
    open(saveSeparatePassages(31));
    // A QPointer turns null when its object is destroyed, so it tells a kept card list from a
    // deleted one without touching freed memory.
    const QPointer<ResearchEvidenceCardListModel> firstCards = workspace->passageCards()->passageGroups()->rows().front().cards;
    ASSERT_TRUE(firstCards);
    const QtWarnings warnings;
    workspace->passages()->setEvidenceQuery(u"abc"_qs); // the same first page of groups again
    // deleteLater() only posts an event. Sending these events now carries out pending deletions,
    // so a card list that was wrongly given up would already be null on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(firstCards);
    EXPECT_EQ(workspace->passageCards()->passageGroups()->rows().front().cards, firstCards.data());

    // Page 2 holds only the 31st group, so the first group leaves the view and its cards should be
    // deleted.
    workspace->passages()->showNextGroupPage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(firstCards) << "the cards of a group no longer shown go";
    EXPECT_TRUE(warnings.seen().isEmpty()) << "no deletion of a card list that was kept: "
                                           << warnings.seen().join(u'\n').toStdString();
}

TEST_F(ResearchPassagesTest, FilteredPassagesKeepTheirNumbersAndUnsavedInclusionCounts)
{
    const ResearchDossier dossier = saveSeparatePassages(12);
    open(dossier);
    EXPECT_EQ(shownNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // Passages 3, 7 and 12 are left included, the others excluded: staged, not yet saved.
    for (int i : {0, 1, 3, 4, 5, 7, 8, 9, 10}) {
        // Index i is passage number i + 1. The loop leaves out indexes 2, 6 and 11, which are
        // numbers 3, 7 and 12.
        const ResearchEvidence& e = dossier.evidence[static_cast<std::size_t>(i)];
        // Note and tags are passed back as they were, so inclusion is the only thing this edit
        // changes.
        store->evidence().stageEvidenceEdit(dossier.id, e.id, e.note, e.tags, false);
    }
    // The edits must still be waiting here, or the filter results below would not show that staged
    // values count.
    ASSERT_TRUE(store->hasUnsavedEvidenceEdits());
    workspace->passages()->setInclusionFilter(u"included"_qs);
    EXPECT_EQ(shownNumbers(), (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(workspace->passages()->passagesCountLine(), u"Matching 3 of 12 passages · 3 groups"_qs);
    EXPECT_EQ(workspace->passages()->passagesInclusionLine(),
              u"Included in analysis: 3 of 12 passages. Filters only change this list."_qs);

    workspace->passages()->setInclusionFilter(u"excluded"_qs);
    EXPECT_EQ(workspace->passages()->passageList().matching.size(), 9u);
}

TEST_F(ResearchPassagesTest, IncludeMatchingChangesEveryPageAndClearFiltersResetsAll)
{
    const ResearchDossier dossier = saveSeparatePassages(45);
    open(dossier);
    // Loading and selecting may already have raised the counter, so only the difference made by
    // the bulk action is compared.
    const int changesBefore = dossierChanges;
    ASSERT_TRUE(workspace->passages()->canUseMatchingActions());
    // No filter is set, so the action reaches the 30 groups on the first page and the 15 on the
    // second.
    workspace->passages()->setMatchingInclusion(false);
    pump();
    // Both conditions are needed: the staged edits have to be handed over and the job that writes
    // them has to end before the changes are counted.
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->hasUnsavedEvidenceEdits() && !store->isBusy()));
    EXPECT_EQ(dossierChanges - changesBefore, 1); // one write for both pages
    EXPECT_EQ(workspace->passages()->passagesInclusionLine(),
              u"Included in analysis: 0 of 45 passages. Filters only change this list."_qs);
    // Reads the saved dossier back, since the line above could also be right from staged values
    // alone.
    for (const ResearchEvidence& e : storedDossier(dossier.id).evidence)
        EXPECT_FALSE(e.isIncluded);

    workspace->passages()->setEvidenceSourceID(source.id);
    workspace->passages()->setRelationFilter(u"indirect"_qs);
    workspace->passages()->setInclusionFilter(u"included"_qs);
    // Together with the filters above, no filter field keeps its cleared value, so isCleared()
    // below covers the source, relation, inclusion and query at once.
    workspace->passages()->setEvidenceQuery(u"zzz"_qs);
    EXPECT_TRUE(workspace->passages()->showsNoMatchNotice());
    EXPECT_FALSE(workspace->passages()->canUseMatchingActions());
    workspace->passages()->clearPassageFilters();
    EXPECT_TRUE(workspace->passages()->passageFilters().isCleared());
    EXPECT_EQ(workspace->passages()->evidenceGroupPage(), 0);
    EXPECT_FALSE(workspace->passages()->showsNoMatchNotice());
    EXPECT_TRUE(workspace->passages()->canUseMatchingActions());

    workspace->passages()->setEvidenceQuery(u"abcde"_qs);
    // This only raises a request for confirmation. It carries 45 ids, so it covers the matches on
    // both pages and not just the 30 on show.
    workspace->passages()->requestDeleteMatching();
    ASSERT_TRUE(workspace->deletion()->pendingDeletion().has_value());
    EXPECT_EQ(workspace->deletion()->pendingDeletion()->kind, ResearchDeletionRequest::Kind::evidence);
    EXPECT_EQ(workspace->deletion()->pendingDeletion()->evidenceIDs.size(), 45u);
}

TEST_F(ResearchPassagesTest, TheSourcePickerNamesSourcesByTitleOrDisplayName)
{
    saveMarshSources();
    first.bibliography.title = u"  The Fen \n"_qs;
    // A title of nothing but white space counts as no title, so the option falls back to the
    // display name; the title above is only trimmed.
    second.bibliography.title = u"  \n"_qs;
    repository->saveSource(first);
    repository->saveSource(second);
    open(saveDossier(u"Marsh"_qs, u"marsh in the novel"_qs, {first, second}));
    const QVariantList options = workspace->passages()->sourceFilterOptions();
    // One entry for "All sources", then one for each of the two sources in dossier order.
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0].toMap().value(u"label"_qs).toString(), u"All sources"_qs);
    EXPECT_EQ(options[1].toMap().value(u"label"_qs).toString(), u"The Fen"_qs);
    EXPECT_EQ(options[2].toMap().value(u"label"_qs).toString(), second.displayName);
    EXPECT_EQ(options[2].toMap().value(u"value"_qs).toString(), second.id.toString(QUuid::WithoutBraces));
}

TEST_F(ResearchPassagesTest, AResearchWithoutPassagesSaysWhy)
{
    saveMarshSources();
    ResearchDossier dossier = saveDossier(u"Marsh"_qs, u"marsh in the novel"_qs, {first});
    open(dossier);
    EXPECT_FALSE(workspace->passages()->hasDisplayedPassages());
    EXPECT_EQ(workspace->passages()->passagesCountLine(), u"Matching 0 of 0 passages · 0 groups"_qs);
    EXPECT_EQ(workspace->passages()->passagesEmptyText(),
              u"Passages appear here during the scan. Exact text counts work before or after scanning."_qs);
    // Nothing matches here either, but no filter is to blame, so the pane explains the empty list
    // and leaves the no-match notice off.
    EXPECT_FALSE(workspace->passages()->showsNoMatchNotice());
    EXPECT_FALSE(workspace->passages()->canUseMatchingActions());
    EXPECT_FALSE(workspace->passages()->showsGroupPager());
}

ResearchSourceSection section(const QString& title, qint64 start, qint64 end, std::optional<qint64> page)
{
    ResearchSourceSection s;
    s.title = title;
    s.startUTF16Offset = start;
    s.endUTF16Offset = end;
    s.page = page;
    return s;
}

TEST_F(ResearchPassagesTest, TheLocatorNamesThePagesAndTitlesARangeTouches)
{
    // The text is 60 units long, which is the limit the range cases below are measured against.
    ResearchSource s = researchSource(QString(60, u'x'));
    struct Case {
        std::vector<ResearchSourceSection> sections;
        qint64 location;
        qint64 length;
        std::optional<QString> label;
    };
    // Pages 9, 3 and 5 give the lowest and highest, "3–9", whatever their order. Range 20 to 30
    // touches both sections of "Chapter 1", and the title appears once. An empty range at 10 still
    // lies in "One", but one at 60 lies in no section, and 50 + 20 = 70 runs past the text, so
    // both give no label. A title that is only the page label again is left out.
    const std::vector<Case> cases{
        {{section({}, 0, 10, 9), section({}, 10, 20, 3), section({}, 20, 30, 5)}, 0, 30, u"Pages 3–9"_qs},
        {{section({}, 0, 10, 7), section(u" "_qs, 10, 20, 7), section({}, 20, 30, 7)}, 0, 30, u"Page 7"_qs},
        {{section(u" Page 12\n"_qs, 0, 30, 12)}, 5, 5, u"Page 12"_qs},
        {{section(u"Page 12"_qs, 0, 30, std::nullopt)}, 5, 5, u"Page 12"_qs},
        {{section(u"Chapter 1"_qs, 0, 30, 40), section(u"Chapter 1"_qs, 25, 60, 41)}, 20, 10,
         u"Pages 40–41 · Chapter 1"_qs},
        {{section(u"One"_qs, 0, 30, std::nullopt), section(u"Two"_qs, 30, 60, std::nullopt)}, 10, 0, u"One"_qs},
        {{section(u"One"_qs, 0, 60, 1)}, 60, 0, std::nullopt},
        {{section(u"One"_qs, 0, 60, 1)}, 50, 20, std::nullopt},
        {{section(u" "_qs, 0, 60, std::nullopt)}, 0, 10, std::nullopt},
        {{}, 0, 10, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        s.sections = cases[i].sections;
        EXPECT_EQ(researchPassageLocator(s, cases[i].location, cases[i].length), cases[i].label) << i;
    }

    // In Russian the page part is the Russian text, and a title equal to it is dropped too.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("ru"));
    // Neither title shows up in the result: the first equals the Russian page text, and the
    // English "Page 4" is dropped as well.
    s.sections = {section(u"Страница 4"_qs, 0, 30, 4), section(u"Page 4"_qs, 0, 30, 4)};
    EXPECT_EQ(researchPassageLocator(s, 0, 10), std::optional<QString>(u"Страница 4"_qs));
}

} // namespace
} // namespace qm::test
