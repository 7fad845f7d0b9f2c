// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackedSourceListModel.h"

#include "ListenPaneTexts.h"

namespace qm {

// Serves a snapshot of the source library's rows to a QML list. setRows replaces rows and active
// id together, data() turns a row into texts and flags on demand, and retranslate announces the
// texts that depend on the language.
int TrackedSourceListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TrackedSourceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SourcesControl::SourceRow& row = m_rows.at(index.row());
    using Status = SourcesControl::SourceRow::Status;
    switch (role) {
    case IdRole: return row.id;
    case TitleRole: return row.title;
    case LabelRole: return row.label;
    case StatusWordRole: return ListenPaneTexts::sourceStatusWord(row.status, row.lastError);
    case ReadyRole: return row.status == Status::ready;
    case FailedRole: return row.status == Status::failed;
    case CountTextRole: return ListenPaneTexts::transcriptCount(row.transcriptLength);
    // Without an active id no row is active, not even one with an empty id.
    case ActiveRole: return m_activeId && *m_activeId == row.id;
    default: return {};
    }
}

QHash<int, QByteArray> TrackedSourceListModel::roleNames() const
{
    return {{IdRole, "sourceId"},        {TitleRole, "title"},   {LabelRole, "label"},
            {StatusWordRole, "statusWord"}, {ReadyRole, "ready"}, {FailedRole, "failed"},
            {CountTextRole, "countText"}, {ActiveRole, "active"}};
}

void TrackedSourceListModel::setRows(QList<SourcesControl::SourceRow> rows, std::optional<QString> activeId)
{
    // Both members change inside the reset, so views never pair new rows with the old active id.
    beginResetModel();
    m_rows = std::move(rows);
    m_activeId = std::move(activeId);
    endResetModel();
}

void TrackedSourceListModel::retranslate()
{
    // An empty list has no last row to name: the range would end at row -1.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {StatusWordRole, CountTextRole});
}

} // namespace qm
