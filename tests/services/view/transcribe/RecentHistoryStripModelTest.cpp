// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaneFixture.h"
#include "core/settings/SettingsKeys.h"
#include "services/view/transcribe/RecentHistoryStripModel.h"
#include "support/EventLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the strip of recent results over a real history store in the test's home, with settings
// in memory and a clock the test sets. Tests add items through the fixture, before or after
// makeStrip, and read the rows, counts and signals the strip gives. The clock is read through a
// function, so moving f.now and calling refreshTimes ages the rows without waiting. The fixture is
// declared before the strip, so the store and settings outlive it.
class RecentHistoryStripModelTest : public ::testing::Test {
protected:
    // The language goes to the standard defaults, not to f.defaults, which hold the strip's own
    // settings; the expected texts are English.
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }

    QStringList rowNames() const
    {
        QStringList names;
        for (const RecentResultRow& row : strip->rows()->rows())
            names << row.sourceName;
        return names;
    }
    // May be called again in one test: the new strip runs over the same store and settings, as
    // after reopening the pane.
    void makeStrip()
    {
        strip = std::make_unique<RecentHistoryStripModel>(*f.history, f.defaults, [this] { return f.now; });
    }

    test::PaneFixture f;
    std::unique_ptr<RecentHistoryStripModel> strip;
};

TEST_F(RecentHistoryStripModelTest, AnEmptyLibraryCountsZeroAndShowsNoPillCount)
{
    makeStrip();
    EXPECT_TRUE(strip->isEmpty());
    EXPECT_EQ(strip->countText(), u"0 items"_qs);
    // At zero the pill has no count at all, while countText still says "0 items".
    EXPECT_EQ(strip->pillCount(), QString());
    EXPECT_FALSE(strip->emptyText().isEmpty());
}

TEST_F(RecentHistoryStripModelTest, ShowsTheFiveNewestWhileCountingTheWholeLibrary)
{
    makeStrip();
    // Item i is 10 - i hours old, so item 1 is nine hours old and item 5 five: the last added is
    // also the newest.
    for (int i = 1; i <= 5; ++i)
        f.addItem(u"item %1"_qs.arg(i), f.now.addSecs(-3600 * (10 - i)));
    EXPECT_EQ(rowNames(), (QStringList{u"item 5"_qs, u"item 4"_qs, u"item 3"_qs, u"item 2"_qs, u"item 1"_qs}));
    EXPECT_EQ(strip->countText(), u"5 items"_qs);

    QSignalSpy changed(strip.get(), &RecentHistoryStripModel::itemsChanged);
    f.addItem(u"item 6"_qs, f.now.addSecs(-60));
    // Adding an item both inserts and saves it, so the test asks for at least one signal, not
    // exactly one.
    EXPECT_GE(changed.count(), 1);
    // The sixth item pushes item 1 out of the five rows, but the count below still covers the
    // whole library.
    EXPECT_EQ(rowNames(), (QStringList{u"item 6"_qs, u"item 5"_qs, u"item 4"_qs, u"item 3"_qs, u"item 2"_qs}));
    EXPECT_EQ(strip->countText(), u"6 items"_qs);
    EXPECT_EQ(strip->pillCount(), u"· 6"_qs);
}

// A result saved this second reads "now", and the rows' times move on as the
// clock does without the list being rebuilt: before, the newest row read
// "in 0 sec." and kept that text for as long as the pane stayed open.
TEST_F(RecentHistoryStripModelTest, RelativeTimesStartAtNowAndAdvanceInPlace)
{
    makeStrip();
    f.addItem(u"older"_qs, f.now.addSecs(-120));
    f.addItem(u"newest"_qs, f.now);
    const auto dates = [&] {
        QStringList texts;
        for (const RecentResultRow& row : strip->rows()->rows())
            texts << row.relativeDate;
        return texts;
    };
    EXPECT_EQ(dates(), (QStringList{u"now"_qs, u"2 min. ago"_qs}));

    QSignalSpy reset(strip->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(strip->rows(), &QAbstractItemModel::dataChanged);
    // Three hours on, the newest item is exactly 3 hours old and the older one 3 hours 2 minutes,
    // so both read "3 hr. ago".
    f.now = f.now.addSecs(3 * 3600);
    strip->refreshTimes();
    EXPECT_EQ(dates(), (QStringList{u"3 hr. ago"_qs, u"3 hr. ago"_qs}));
    EXPECT_EQ(reset.count(), 0);
    // One dataChanged for each of the two rows and no reset, so a view keeps its rows and scroll
    // position.
    ASSERT_EQ(changed.count(), 2);
    // Argument 2 of dataChanged is the list of roles; only the relative date may be named, as
    // nothing else in the row moved.
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{RecentResultsListModel::RelativeDateRole});

    // Nothing changed, nothing reported.
    strip->refreshTimes();
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(RecentHistoryStripModelTest, RowsShowDurationLanguageKindAndRelativeDate)
{
    f.addItem(u"no segments"_qs, f.now.addSecs(-2 * 3600));
    f.addItem(u"short"_qs, f.now.addSecs(-120), 59.9, u"en"_qs, HistorySource::voiceMemo);
    f.addItem(u"hour"_qs, f.now.addDays(-3), 3600.0, std::nullopt, HistorySource::url);
    f.addItem(u"long"_qs, f.now.addDays(-3), 7322.0, u"ru"_qs, HistorySource::dictation);
    makeStrip();
    const QList<RecentResultRow>& rows = strip->rows()->rows();
    ASSERT_EQ(rows.size(), 4);
    // Newest first; "long" and "hour" share a date three days back, yet lead because they were
    // added at the front last. Durations drop fractions: 59.9 s gives 0:59, and 7322 s is 2 h, 2
    // min and 2 s, so 2:02:02. Hours appear from 3600 s on, and an item without segments has no
    // duration.
    const struct {
        QString name, duration, language, kind;
    } expected[] = {
        {u"long"_qs, u"2:02:02"_qs, u"RU"_qs, u"dictation"_qs},
        {u"hour"_qs, u"1:00:00"_qs, QString(), u"url"_qs},
        {u"short"_qs, u"0:59"_qs, u"EN"_qs, u"voiceMemo"_qs},
        {u"no segments"_qs, QString(), QString(), u"file"_qs},
    };
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].sourceName, expected[i].name);
        EXPECT_EQ(rows[i].duration, expected[i].duration) << expected[i].name.toStdString();
        EXPECT_EQ(rows[i].language, expected[i].language) << expected[i].name.toStdString();
        EXPECT_EQ(rows[i].kind, expected[i].kind) << expected[i].name.toStdString();
        EXPECT_EQ(rows[i].actionsLabel, u"Result actions: "_qs + expected[i].name);
    }
    EXPECT_EQ(rows[2].relativeDate, u"2 min. ago"_qs);
    EXPECT_EQ(rows[3].relativeDate, u"2 hr. ago"_qs);
}

TEST_F(RecentHistoryStripModelTest, DeleteRemovesAtOnceWithAnUndoNamedAfterTheItem)
{
    const HistoryItem kept = f.addItem(u"kept"_qs, f.now.addSecs(-600));
    const HistoryItem gone = f.addItem(u"Interview"_qs, f.now.addSecs(-60));
    makeStrip();
    strip->deleteResult(gone.id.toString(QUuid::WithoutBraces));
    // Checked before the event loop runs, so the row may not wait for the removal to finish.
    EXPECT_EQ(rowNames(), QStringList{u"kept"_qs}) << "the row goes at once";
    // The store finishes the removal later; the undo label is read only once it has.
    ASSERT_TRUE(QM_PUMP_UNTIL(!f.history->isRemoving()));
    EXPECT_EQ(f.history->pendingUndoLabel(), u"Deleted “Interview”"_qs);
}

TEST_F(RecentHistoryStripModelTest, OpenAndShowAllAskTheOwner)
{
    const HistoryItem item = f.addItem(u"one"_qs, f.now);
    makeStrip();
    QSignalSpy open(strip.get(), &RecentHistoryStripModel::openRequested);
    QSignalSpy all(strip.get(), &RecentHistoryStripModel::showAllRequested);
    strip->open(item.id.toString(QUuid::WithoutBraces));
    // Text that does not parse as an id asks for nothing, which is why one open request is
    // expected below and not two.
    strip->open(u"not an id"_qs);
    strip->showAll();
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toUuid(), item.id);
    EXPECT_EQ(all.count(), 1);
}

TEST_F(RecentHistoryStripModelTest, CollapsingIsStoredSoANewStripStartsCollapsed)
{
    makeStrip();
    EXPECT_FALSE(strip->collapsed());
    QSignalSpy collapsed(strip.get(), &RecentHistoryStripModel::collapsedChanged);
    strip->setCollapsed(true);
    // The signal may come only once the event loop has run, hence the pump before the exact count.
    EXPECT_TRUE(QM_PUMP_UNTIL(collapsed.count() > 0));
    EXPECT_EQ(collapsed.count(), 1);
    EXPECT_TRUE(RecentHistoryStripModel::collapsedKey.read(f.defaults));
    EXPECT_EQ(strip->accessibleState(), u"Collapsed"_qs);

    // The second strip shares nothing with the first but the store, clock and settings, so its
    // state must come from the stored key.
    makeStrip();
    EXPECT_TRUE(strip->collapsed());
}

} // namespace
} // namespace qm
