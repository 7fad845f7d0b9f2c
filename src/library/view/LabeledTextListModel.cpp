// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LabeledTextListModel.h"

namespace qm {

LabeledTextListModel::LabeledTextListModel(QObject* parent) : QAbstractListModel(parent) {}

int LabeledTextListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, meaning one of its rows, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant LabeledTextListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& entry = m_entries[std::size_t(index.row())];
    switch (role) {
    case LabelRole: return entry.first;
    // The display role gives the text as well, so a view that knows only Qt's standard roles shows
    // it without the label.
    case Qt::DisplayRole:
    case TextRole: return entry.second;
    default: return {};
    }
}

QHash<int, QByteArray> LabeledTextListModel::roleNames() const
{
    return {{LabelRole, "label"}, {TextRole, "text"}};
}

void LabeledTextListModel::setEntries(std::vector<Entry> entries)
{
    if (entries == m_entries)
        return;
    // The entries are swapped between the two reset calls, so attached views drop their old rows
    // and read the new ones.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

} // namespace qm
