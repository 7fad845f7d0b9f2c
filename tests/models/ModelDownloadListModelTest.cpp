// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloadListModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

// Checks that the list model mirrors the download centre row by row, covering items present before
// the model was built as well as later changes. Tests change the centre and then read the model
// back through its roles, with cell and rowIds as shortcuts. Signal spies tell an in-place row
// update from a full reset, which the data alone would not show. Cancelling goes the other way,
// from a row of the model to the action of the item in the centre.
ModelDownloadCenter::Item item(const QString& id, std::optional<double> fraction = std::nullopt)
{
    return ModelDownloadCenter::Item{id, id + u" model"_qs, fraction, {}, u"/models/"_qs + id, {}};
}

QVariant cell(const ModelDownloadListModel& model, int row, ModelDownloadListModel::Role role)
{
    return model.data(model.index(row), role);
}

QStringList rowIds(const ModelDownloadListModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(cell(model, row, ModelDownloadListModel::IdRole).toString());
    return out;
}

class ModelDownloadListModelTest : public ::testing::Test {
protected:
    // Lives in the fixture, so it outlives the model that each test declares locally and that
    // refers to it.
    ModelDownloadCenter center;
};

TEST_F(ModelDownloadListModelTest, RowsFollowTheCentresItemsInOrder)
{
    center.append(item(u"before"_qs));
    // Built after the first append, so the row expected next must come from reading the centre's
    // existing items, not from a signal.
    ModelDownloadListModel model(center);
    EXPECT_EQ(rowIds(model), QStringList{u"before"_qs});

    center.append(item(u"whisper"_qs));
    // Starting an id again moves it to the end, so the rows must swap rather than keep their old
    // places.
    center.start(item(u"before"_qs));
    EXPECT_EQ(rowIds(model), (QStringList{u"whisper"_qs, u"before"_qs}));

    center.removeAll(u"whisper"_qs);
    center.removeAll(u"before"_qs);
    EXPECT_EQ(model.rowCount(), 0);
}

// Progress changes one row in place, so a view keeps its delegates (and the
// focus on a cancel button) while a download runs.
TEST_F(ModelDownloadListModelTest, ProgressChangesOnlyItsRowInPlace)
{
    center.append(item(u"a"_qs));
    center.append(item(u"b"_qs));
    ModelDownloadListModel model(center);
    // The spies are attached after construction, so they see only what the update below causes.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    center.update(u"b"_qs, 0.4, u"Downloading"_qs);

    EXPECT_EQ(reset.count(), 0);
    // The centre publishes the fraction and the note separately, so one update may send more than
    // one signal. The count is left open, but each signal must name row 1.
    ASSERT_GE(changed.count(), 1);
    for (const auto& signal : changed)
        EXPECT_EQ(signal[0].value<QModelIndex>().row(), 1);
    EXPECT_TRUE(cell(model, 1, ModelDownloadListModel::DeterminateRole).toBool());
    EXPECT_DOUBLE_EQ(cell(model, 1, ModelDownloadListModel::FractionRole).toDouble(), 0.4);
    EXPECT_EQ(cell(model, 1, ModelDownloadListModel::NoteRole).toString(), u"Downloading"_qs);
    EXPECT_FALSE(cell(model, 0, ModelDownloadListModel::DeterminateRole).toBool());
}

TEST_F(ModelDownloadListModelTest, RolesCarryTheItemsFields)
{
    // Not a number differs from having no fraction: the optional is filled, so the model has to
    // look at the value itself to report it as indeterminate.
    auto voice = item(u"voice-runtime"_qs, std::numeric_limits<double>::quiet_NaN());
    voice.cancel = [] {};
    center.append(voice);
    center.append(item(u"mlx"_qs, 1.0));
    ModelDownloadListModel model(center);

    EXPECT_EQ(cell(model, 0, ModelDownloadListModel::DisplayNameRole).toString(), u"voice-runtime model"_qs);
    EXPECT_EQ(cell(model, 0, ModelDownloadListModel::CategoryRole).toString(), u"Offline voice"_qs);
    EXPECT_EQ(cell(model, 0, ModelDownloadListModel::DestinationRole).toString(), u"/models/voice-runtime"_qs);
    // A fraction that is not a number shows an indeterminate download.
    EXPECT_FALSE(cell(model, 0, ModelDownloadListModel::DeterminateRole).toBool());
    EXPECT_TRUE(cell(model, 0, ModelDownloadListModel::CanCancelRole).toBool());
    EXPECT_TRUE(cell(model, 1, ModelDownloadListModel::DeterminateRole).toBool());
    EXPECT_FALSE(cell(model, 1, ModelDownloadListModel::CanCancelRole).toBool());
    // Only rows 0 and 1 exist. Row 2 is one past the end and must give an invalid QVariant.
    EXPECT_FALSE(cell(model, 2, ModelDownloadListModel::IdRole).isValid());
    EXPECT_TRUE(model.roleNames().values().contains("canCancel"));
}

// With duplicate ids the row's own action runs, even when it removes the row.
TEST_F(ModelDownloadListModelTest, CancelRunsTheActionOfThatRow)
{
    QStringList ran;
    auto first = item(u"a"_qs);
    first.cancel = [&] { ran.append(u"first"_qs); };
    auto second = item(u"a"_qs);
    // Removes both rows from inside model.cancel(1), so the model sees its rows vanish before that
    // call returns.
    second.cancel = [&] {
        ran.append(u"second"_qs);
        center.removeAll(u"a"_qs);
    };
    center.append(first);
    center.append(second);
    ModelDownloadListModel model(center);

    model.cancel(1);
    // By now no rows are left, so this index is out of range and must do nothing.
    model.cancel(5);

    // Cancelling by id would have run the first item's action, so this result shows that the row
    // picks the item.
    EXPECT_EQ(ran, QStringList{u"second"_qs});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace qm
