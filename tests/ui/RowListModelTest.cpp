// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RowListModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace qm {
namespace {

// Runs a small three-field row type through the base row-list model and checks which signals a
// view would receive for each way of setting rows. LineListModel hands the base its static role
// table and makes the base's setters callable, so the tests drive them directly and read the
// results back through data(), get() and rows(). Spies on modelReset, dataChanged and countChanged
// tell an in-place change from a reset. In the table of replacements the spies are attached after
// the first rows are in, so that they count only the update under test.
struct Line {
    QUuid id;
    QString title;
    bool flagged = false;
    // Equality covers id, title and flagged together: a row with the same id but another title or
    // flag counts as changed.
    bool operator==(const Line&) const = default;
};

// Starting one past Qt::UserRole keeps these values clear of Qt's own roles, such as DisplayRole,
// which the first test expects to go unanswered.
enum LineRole { IdRole = Qt::UserRole + 1, TitleRole, FlaggedRole, NoteRole };

// A model as a view's list would derive it; the note role has no value of the
// row's own, so the base model answers nothing for it.
class LineListModel : public RowListModel<Line> {
public:
    LineListModel() : RowListModel(lineRoles()) {}

    // Called while the base class is still being constructed, so it has to be static and use
    // nothing of the object. The table is built once, on the first call, and outlives the models
    // that refer to it.
    static const RowRoles& lineRoles()
    {
        static const RowRoles roles{
            idField(IdRole, "lineID", &Line::id),
            field(TitleRole, "title", &Line::title),
            field(FlaggedRole, "flagged", &Line::flagged),
            {NoteRole, "note", {}},
        };
        return roles;
    }

    // Takes the rows by value, so a test can pass the same `start` vector again and again while
    // only the copy is moved from.
    void replace(std::vector<Line> lines) { replaceRowsByID(std::move(lines)); }
    using RowListModel::resetRows;
    using RowListModel::resetRowsWhenChanged;
    using RowListModel::allRowsChanged;
};

// Fixed ids let rows built in different places name the same item. A case that needs an item not
// seen before calls QUuid::createUuid() instead.
const QUuid a = QUuid::fromString(u"{00000000-0000-0000-0000-00000000000a}");
const QUuid b = QUuid::fromString(u"{00000000-0000-0000-0000-00000000000b}");
const QUuid c = QUuid::fromString(u"{00000000-0000-0000-0000-00000000000c}");

TEST(RowListModel, RolesComeFromTheTableAndOnlyRowsThatAreThereAnswer)
{
    LineListModel model;
    model.replace({{a, u"Heron"_qs, true}});

    const QHash<int, QByteArray> names{{IdRole, "lineID"}, {TitleRole, "title"}, {FlaggedRole, "flagged"}, {NoteRole, "note"}};
    EXPECT_EQ(model.roleNames(), names);
    const QModelIndex first = model.index(0);
    // The id is answered as text without the braces its constant is written with.
    EXPECT_EQ(model.data(first, IdRole), QVariant(u"00000000-0000-0000-0000-00000000000a"_qs));
    EXPECT_EQ(model.data(first, TitleRole), QVariant(u"Heron"_qs));
    EXPECT_EQ(model.data(first, FlaggedRole), QVariant(true));
    EXPECT_FALSE(model.data(first, NoteRole).isValid()) << "a role without a value is the derived model's to answer";
    EXPECT_FALSE(model.data(first, Qt::DisplayRole).isValid());
    // Row 1 is just past the end of a one-row model and must give an invalid value.
    EXPECT_FALSE(model.data(model.index(1), TitleRole).isValid());
    EXPECT_EQ(model.rowCount(first), 0) << "a list has no children";

    const QVariantMap row = model.get(0);
    EXPECT_EQ(row.value(u"title"_qs), QVariant(u"Heron"_qs));
    EXPECT_EQ(row.value(u"lineID"_qs), QVariant(u"00000000-0000-0000-0000-00000000000a"_qs));
    // Four entries for three fields: the note role keeps its key even though it has no value.
    EXPECT_EQ(row.size(), 4);
    EXPECT_TRUE(model.get(-1).isEmpty());
    EXPECT_TRUE(model.get(1).isEmpty());
}

// Rows that name the same items in the same order change in place (only the
// rows that differ report it, so their delegates keep focus); anything else
// resets, and the count is reported only when it changes.
TEST(RowListModel, ReplacingChangesRowsInPlaceOnlyWhileTheItemsStayInOrder)
{
    const std::vector<Line> start{{a, u"A"_qs}, {b, u"B"_qs}, {c, u"C"_qs}};
    // A case either resets or lists changed rows, never both. "Two rows flagged" differs from the
    // start at rows 0 and 2, so it expects {0, 2} and no reset; "one row added" goes from 3 rows
    // to 4, so it expects one reset and one count change.
    const struct {
        const char* name;
        std::vector<Line> next;
        bool resets;
        std::vector<int> changedRows;
        int countChanges;
    } cases[] = {
        {"the same rows", start, false, {}, 0},
        {"one title edited", {{a, u"A"_qs}, {b, u"B2"_qs}, {c, u"C"_qs}}, false, {1}, 0},
        {"two rows flagged", {{a, u"A"_qs, true}, {b, u"B"_qs}, {c, u"C"_qs, true}}, false, {0, 2}, 0},
        {"reordered", {{b, u"B"_qs}, {a, u"A"_qs}, {c, u"C"_qs}}, true, {}, 0},
        {"one item swapped for another", {{a, u"A"_qs}, {b, u"B"_qs}, {QUuid::createUuid(), u"C"_qs}}, true, {}, 0},
        {"one row added", {{a, u"A"_qs}, {b, u"B"_qs}, {c, u"C"_qs}, {QUuid::createUuid(), u"D"_qs}}, true, {}, 1},
        {"emptied", {}, true, {}, 1},
    };
    for (const auto& test : cases) {
        LineListModel model;
        model.replace(start);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&model, &CountedListModel::countChanged);

        model.replace(test.next);

        EXPECT_EQ(model.rows(), test.next) << test.name;
        EXPECT_EQ(resets.size(), test.resets ? 1 : 0) << test.name;
        std::vector<int> changedRows;
        for (const QList<QVariant>& change : changed) {
            // Both corners of the range must be the same cell, so rows 0 and 2 arrive as two
            // signals and not as one range that would also redraw row 1.
            EXPECT_EQ(change.at(0).toModelIndex(), change.at(1).toModelIndex()) << test.name;
            changedRows.push_back(change.at(0).toModelIndex().row());
        }
        EXPECT_EQ(changedRows, test.changedRows) << test.name;
        EXPECT_EQ(counts.size(), test.countChanges) << test.name;
        EXPECT_EQ(model.count(), static_cast<int>(test.next.size())) << test.name;
    }
}

TEST(RowListModel, AResetRunsItsStepWhileTheViewsWaitForTheNewRows)
{
    LineListModel model;
    model.replace({{a, u"A"_qs}});
    bool aboutToReset = false;
    bool reset = false;
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [&] { aboutToReset = true; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { reset = true; });
    QSignalSpy counts(&model, &CountedListModel::countChanged);

    std::vector<Line> seen;
    // The callback has to run between the two reset signals: after modelAboutToBeReset, before
    // modelReset, with the new rows already stored.
    model.resetRows({{a, u"A"_qs}}, [&] {
        EXPECT_TRUE(aboutToReset);
        EXPECT_FALSE(reset);
        seen = model.rows();
    });

    EXPECT_TRUE(reset) << "a reset happens even for equal rows";
    // `seen` starts empty, so this also fails if the step was never called.
    EXPECT_EQ(seen, (std::vector<Line>{{a, u"A"_qs}})) << "the step sees the new rows";
    // The model held one row before the reset and holds one after it, so the count is not
    // announced.
    EXPECT_EQ(counts.size(), 0);
}

// Rows handed over from another kind of list reset the model only when they
// differ, so an open menu keeps its entries through an unchanged update.
TEST(RowListModel, ResettingWhenChangedLeavesEqualRowsAlone)
{
    LineListModel model;
    const QList<Line> lines{{a, u"A"_qs}, {b, u"B"_qs}};
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.resetRowsWhenChanged(lines);
    // The model was empty, so the first two rows are a difference and do reset it.
    EXPECT_EQ(resets.size(), 1);
    model.resetRowsWhenChanged(lines);
    EXPECT_EQ(resets.size(), 1) << "equal rows: no reset";
    model.resetRowsWhenChanged(QList<Line>{{a, u"A"_qs}, {b, u"B"_qs, true}});
    EXPECT_EQ(resets.size(), 2);
    EXPECT_TRUE(model.rows().back().flagged);
}

// After a language change every row's texts read anew, in one change over
// all the rows; an empty list has nothing to say.
TEST(RowListModel, AllRowsChangedCoversEveryRowWithItsRoles)
{
    LineListModel model;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // With no rows there is no first or last index to report, so no signal is expected.
    model.allRowsChanged({TitleRole});
    EXPECT_EQ(changed.size(), 0);
    model.replace({{a, u"A"_qs}, {b, u"B"_qs}, {c, u"C"_qs}});
    model.allRowsChanged({TitleRole});
    // An assertion and not an expectation, because the lines below index into the first recorded
    // signal.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{TitleRole});
}

} // namespace
} // namespace qm
