// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

#include <algorithm>
#include <vector>

namespace qm {

// The rows of a chat sheet's list, each with an `id`. The sheets rebuild their
// rows at every change of the store, which fires while an answer streams:
// when the same ids come back in the same order only the rows that differ are
// updated, so the view keeps its delegates (and a focused button its focus).
template <typename Row>
class ChatSheetRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    const std::vector<Row>& rows() const { return m_rows; }

    void setRows(std::vector<Row> rows)
    {
        const bool sameIDs = std::equal(rows.begin(), rows.end(), m_rows.begin(), m_rows.end(),
                                        [](const Row& a, const Row& b) { return a.id == b.id; });
        if (!sameIDs) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == m_rows[i])
                continue;
            m_rows[i] = std::move(rows[i]);
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed);
        }
    }

protected:
    // The row of a valid index of this model, none otherwise.
    const Row* rowAt(const QModelIndex& index) const
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
            return nullptr;
        return &m_rows[static_cast<std::size_t>(index.row())];
    }
    // Every row's texts that follow the interface language are read again.
    void textsChanged(const QList<int>& roles)
    {
        if (!m_rows.empty())
            emit dataChanged(index(0), index(rowCount() - 1), roles);
    }

private:
    std::vector<Row> m_rows;
};

} // namespace qm
