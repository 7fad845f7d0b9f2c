// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/DictationTrayViewModel.h"

#include "platform/InMemoryUserDefaults.h"
#include "services/dictation/DictationTray.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A tray over in-memory defaults with three dictations (newest first:
// "third", "second", "first"), the writes of its key counted, and a view
// model whose clipboard is a string.
struct TrayFixture {
    // The three dictations are added before the observer is attached, so writes is still 0 when a
    // test begins and counts only what that test causes.
    TrayFixture()
    {
        for (const char* text : {"first", "second", "third"})
            tray.add(QString::fromLatin1(text));
        defaults.addObserver([this](const QString& key) {
            if (key == QLatin1String(DictationTray::storageKey))
                ++writes;
        });
    }
    // Reads the rows through the model's index and role, as a view would, so it checks the order
    // the model presents and not the tray's own list.
    QStringList texts() const
    {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.data(model.index(row), DictationTrayViewModel::TextRole).toString());
        return shown;
    }
    // An absent key gives a null value, which differs from a stored empty array; the clearing test
    // depends on that difference.
    QJsonValue stored() const { return defaults.value(QString::fromLatin1(DictationTray::storageKey)).value_or(QJsonValue()); }

    // The order of these members matters: the tray refers to the defaults, and the model refers to
    // the tray, now and clipboard, so each is built before its user and destroyed after it.
    InMemoryUserDefaults defaults;
    DictationTray tray{defaults};
    QDateTime now = QDateTime::currentDateTimeUtc();
    QString clipboard = QStringLiteral("what was there before");
    // The clock function reads now at each call, so a test moves time by changing that member
    // instead of waiting.
    DictationTrayViewModel model{tray, [this] { return now; }, [this](const QString& text) { clipboard = text; }};
    int writes = 0;
};

TEST(DictationTrayViewModelTest, AnEmptyTrayHasNoRowsAndThreeEntriesStartCollapsed)
{
    InMemoryUserDefaults defaults;
    DictationTray empty(defaults);
    DictationTrayViewModel nothing(empty);
    EXPECT_EQ(nothing.count(), 0);
    EXPECT_EQ(nothing.rowCount(), 0);

    TrayFixture fixture;
    EXPECT_EQ(fixture.model.count(), 3);
    EXPECT_EQ(fixture.model.countText(), QStringLiteral("· 3"));
    EXPECT_FALSE(fixture.model.expanded());
    EXPECT_EQ(fixture.model.disclosureValue(), QStringLiteral("Collapsed"));
    fixture.model.toggleExpanded();
    EXPECT_EQ(fixture.model.disclosureValue(), QStringLiteral("Expanded"));
    EXPECT_EQ(fixture.texts(), (QStringList{u"third"_qs, u"second"_qs, u"first"_qs}));
}

// A delete is a question tied to an entry, not to a row number: asking marks the entry, and only
// the confirmation removes it.
TEST(DictationTrayViewModelTest, DeleteAsksFirstAndCancelChangesNothing)
{
    TrayFixture fixture;
    fixture.model.askDelete(1);
    EXPECT_TRUE(fixture.model.confirmingDelete());
    fixture.model.cancelDelete();
    EXPECT_FALSE(fixture.model.confirmingDelete());
    EXPECT_EQ(fixture.texts(), (QStringList{u"third"_qs, u"second"_qs, u"first"_qs}));
    EXPECT_EQ(fixture.writes, 0);

    fixture.model.askDelete(1);
    // Row 1 was "second" when asked. This addition pushes it to row 2 and "third" to row 1, so a
    // confirmation that went by row would remove "third".
    fixture.tray.add(QStringLiteral("newer")); // the rows move while the question is up
    // The count starts over here, so the single write expected below belongs to the confirmation
    // and not to the addition.
    fixture.writes = 0;
    fixture.model.confirmDelete();
    EXPECT_FALSE(fixture.model.confirmingDelete());
    EXPECT_EQ(fixture.texts(), (QStringList{u"newer"_qs, u"third"_qs, u"first"_qs})) << "the asked-about entry goes";
    EXPECT_EQ(fixture.writes, 1);

    fixture.model.confirmDelete();
    // Only rows 0 to 2 exist at this point, so row 7 opens no question.
    fixture.model.askDelete(7);
    EXPECT_FALSE(fixture.model.confirmingDelete());
    EXPECT_EQ(fixture.writes, 1) << "nothing asked, nothing removed";
}

TEST(DictationTrayViewModelTest, ClearingAsksFirstThenStoresTheEmptyList)
{
    TrayFixture fixture;
    fixture.model.askClear();
    EXPECT_TRUE(fixture.model.confirmClear());
    fixture.model.cancelClear();
    EXPECT_FALSE(fixture.model.confirmClear());
    EXPECT_EQ(fixture.model.count(), 3);
    EXPECT_EQ(fixture.writes, 0);

    // The spy is attached after the cancelled attempt, so the one signal expected is that of the
    // confirmed clearing: a drop from 3 to 0 is announced once, not per row.
    QSignalSpy counted(&fixture.model, &DictationTrayViewModel::countChanged);
    fixture.model.askClear();
    fixture.model.confirmClearList();
    EXPECT_FALSE(fixture.model.confirmClear());
    EXPECT_EQ(fixture.model.count(), 0);
    // The key has to hold an empty array; had it been removed, stored() would give null and the
    // comparison would fail.
    EXPECT_EQ(fixture.stored(), QJsonValue(QJsonArray()));
    EXPECT_EQ(fixture.writes, 1);
    EXPECT_EQ(counted.count(), 1);
}

TEST(DictationTrayViewModelTest, CopyPutsTheWholeTextOnTheClipboardAndTimesCount)
{
    TrayFixture fixture;
    fixture.tray.add(QStringLiteral("line one\nline two\nline three"));
    fixture.model.copy(0);
    EXPECT_EQ(fixture.clipboard, QStringLiteral("line one\nline two\nline three"));
    // The tray holds four entries, so row 9 is out of range and the clipboard keeps the text of
    // the copy before.
    fixture.model.copy(9);
    EXPECT_EQ(fixture.clipboard, QStringLiteral("line one\nline two\nline three")) << "no such row";

    const QString before = fixture.model.data(fixture.model.index(0), DictationTrayViewModel::TimeRole).toString();
    QSignalSpy refreshed(&fixture.model, &QAbstractItemModel::dataChanged);
    fixture.now = fixture.now.addSecs(3 * 3600);
    // Time passing changes no data by itself, so the model has to be told to announce it. The four
    // rows are covered by one dataChanged, and three hours are enough to change the text shown for
    // row 0.
    fixture.model.refreshTimes();
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_NE(fixture.model.data(fixture.model.index(0), DictationTrayViewModel::TimeRole).toString(), before);
}

} // namespace
} // namespace qm
