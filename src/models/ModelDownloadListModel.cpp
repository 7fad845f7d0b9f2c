// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloadListModel.h"

#include <cmath>

namespace qm {

// Mirrors the centre's list in its own copy, m_rows, from which all rows are served, so views
// never see a change before the model has announced it. Each itemsChanged leads to follow, which
// compares the copy with the centre's list and either resets the model or updates the rows that
// differ. The centre is held by reference and must outlive the model's use of it.
ModelDownloadListModel::ModelDownloadListModel(ModelDownloadCenter& center, QObject* parent)
    : QAbstractListModel(parent)
    , m_center(center)
    , m_rows(center.items())
{
    connect(&m_center, &ModelDownloadCenter::itemsChanged, this, &ModelDownloadListModel::follow);
}

int ModelDownloadListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children: a valid parent is itself a row, and answering with the full count
    // would make the list look like a tree.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ModelDownloadListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ModelDownloadCenter::Item& item = m_rows[index.row()];
    // A fraction that is not a finite number tells no progress.
    const bool determinate = item.fraction && std::isfinite(*item.fraction);
    switch (role) {
    case IdRole: return item.id;
    case DisplayNameRole: return item.displayName;
    case CategoryRole: return item.category();
    case DeterminateRole: return determinate;
    // Zero stands in when no progress is known, so views need DeterminateRole to tell it from a
    // real 0.
    case FractionRole: return determinate ? *item.fraction : 0.0;
    case NoteRole: return item.note;
    case DestinationRole: return item.destination;
    case CanCancelRole: return bool(item.cancel);
    default: return {};
    }
}

QHash<int, QByteArray> ModelDownloadListModel::roleNames() const
{
    return {
        {IdRole, "itemId"},
        {DisplayNameRole, "displayName"},
        {CategoryRole, "category"},
        {DeterminateRole, "determinate"},
        {FractionRole, "fraction"},
        {NoteRole, "note"},
        {DestinationRole, "destination"},
        {CanCancelRole, "canCancel"},
    };
}

void ModelDownloadListModel::cancel(int row)
{
    // The row comes from the view and may be out of date or -1, so it is checked before indexing.
    if (row < 0 || row >= m_rows.size())
        return;
    // A copy: the action usually removes the row it came from.
    const auto action = m_rows[row].cancel;
    if (action)
        action();
}

bool ModelDownloadListModel::sameIdsInOrder(const QList<ModelDownloadCenter::Item>& items) const
{
    // The four-iterator form also compares lengths, so an added or removed item gives false
    // without reading past the shorter list.
    return std::equal(m_rows.cbegin(), m_rows.cend(), items.cbegin(), items.cend(),
        [](const auto& a, const auto& b) { return a.id == b.id; });
}

void ModelDownloadListModel::follow()
{
    const QList<ModelDownloadCenter::Item>& items = m_center.items();
    if (!sameIdsInOrder(items)) {
        // The copy changes only between the begin and end calls, as Qt requires for a reset.
        beginResetModel();
        m_rows = items;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < items.size(); ++row) {
        if (m_rows[row] == items[row])
            continue;
        // Stored before dataChanged, because views answer the signal by calling data(), which
        // reads m_rows.
        m_rows[row] = items[row];
        const QModelIndex changed = index(int(row));
        emit dataChanged(changed, changed);
    }
}

} // namespace qm
