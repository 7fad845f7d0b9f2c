// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/view/ModelDownloadCardList.h"

namespace qm {

namespace {

qsizetype indexOfId(const QList<ModelDownloadCardList::Row>& rows, const QString& id, qsizetype from)
{
    for (qsizetype i = from; i < rows.size(); ++i) {
        if (rows[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

int ModelDownloadCardList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ModelDownloadCardList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case IdRole:
        return row.id;
    case TitleRole:
        return row.title;
    case PercentTextRole:
        return row.percentText;
    case DeterminateRole:
        return row.determinate;
    case FractionRole:
        return row.fraction;
    case CanCancelRole:
        return row.canCancel;
    case DestinationTextRole:
        return row.destinationText;
    case NoteRole:
        return row.note;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModelDownloadCardList::roleNames() const
{
    return {
        {IdRole, "cardId"},
        {TitleRole, "title"},
        {PercentTextRole, "percentText"},
        {DeterminateRole, "determinate"},
        {FractionRole, "fraction"},
        {CanCancelRole, "canCancel"},
        {DestinationTextRole, "destinationText"},
        {NoteRole, "note"},
    };
}

void ModelDownloadCardList::setRows(const QList<Row>& rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Rows whose download is gone leave before the next wanted row is matched.
        while (i < m_rows.size() && m_rows[i].id != rows[i].id && indexOfId(rows, m_rows[i].id, i) < 0)
            removeRowAt(int(i));
        if (i < m_rows.size() && m_rows[i].id == rows[i].id) {
            if (m_rows[i] != rows[i]) {
                m_rows[i] = rows[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        // A download that moved is taken out of its old place first.
        const qsizetype moved = indexOfId(m_rows, rows[i].id, i + 1);
        if (moved >= 0)
            removeRowAt(int(moved));
        insertRowAt(int(i), rows[i]);
    }
    while (m_rows.size() > rows.size())
        removeRowAt(int(m_rows.size() - 1));
}

void ModelDownloadCardList::removeRowAt(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void ModelDownloadCardList::insertRowAt(int row, const Row& value)
{
    beginInsertRows({}, row, row);
    m_rows.insert(row, value);
    endInsertRows();
}

} // namespace qm
