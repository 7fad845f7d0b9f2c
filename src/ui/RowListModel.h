// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/CountedListModel.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qm {

// A list model whose rows are plain values held in a vector and whose roles
// come from a table: each role's number, its name in QML and how a row gives
// its value. A role without a value function is answered by the derived
// model's own data() (a value that lives in the model, not in the row).
//
// The rows change in one of two ways. `replaceRows` keeps the delegates when
// the new rows name the same items in the same order: only the rows that
// differ report a change, so a field being typed in keeps its focus;
// otherwise, and always with `resetRows`, the model resets. `countChanged`
// follows every change of the number of rows.
template <typename Row>
class RowListModel : public CountedListModel {
public:
    struct RowRole {
        int role;
        QByteArray name;
        std::function<QVariant(const Row&)> value;
    };
    using RowRoles = std::vector<RowRole>;

    // A role that shows one field of the row as it is.
    template <typename Field>
    static RowRole field(int role, const char* name, Field Row::*member)
    {
        return {role, name, [member](const Row& row) { return QVariant::fromValue(row.*member); }};
    }
    // A role that shows an id field as the views name rows: without braces.
    static RowRole idField(int role, const char* name, QUuid Row::*member)
    {
        return {role, name, [member](const Row& row) { return QVariant((row.*member).toString(QUuid::WithoutBraces)); }};
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row* row = rowAt(index);
        const auto found = std::ranges::find(m_roles, role, &RowRole::role);
        if (!row || found == m_roles.end() || !found->value)
            return {};
        return found->value(*row);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (const RowRole& role : m_roles)
            names.insert(role.role, role.name);
        return names;
    }

    const std::vector<Row>& rows() const { return m_rows; }

protected:
    // `roles` outlives the model (a table made once for the model's type).
    explicit RowListModel(const RowRoles& roles, QObject* parent = nullptr, std::vector<Row> rows = {})
        : CountedListModel(parent), m_roles(roles), m_rows(std::move(rows))
    {
    }

    // The row an index points at, or none.
    const Row* rowAt(const QModelIndex& index) const
    {
        if (!index.isValid() || index.row() >= rowCount())
            return nullptr;
        return &m_rows[static_cast<std::size_t>(index.row())];
    }

    // Tells the views that every row's `roles` read anew: texts looked up when
    // read, after the interface language changed.
    void allRowsChanged(const QList<int>& roles)
    {
        if (!m_rows.empty())
            emit dataChanged(index(0), index(rowCount() - 1), roles);
    }

    // Starts over with `rows`; `duringReset` runs while the views wait for
    // the new rows (for what the model keeps beside them).
    void resetRows(std::vector<Row> rows, const std::function<void()>& duringReset = {})
    {
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = std::move(rows);
        if (duringReset)
            duringReset();
        endResetModel();
        if (countChanges)
            emit countChanged();
    }

    // resetRows, only when `rows` (any range of rows) differ from the rows held.
    template <typename Range>
    void resetRowsWhenChanged(const Range& rows)
    {
        if (std::ranges::equal(rows, m_rows))
            return;
        resetRows(std::vector<Row>(std::ranges::begin(rows), std::ranges::end(rows)));
    }

    // Changes the rows that differ in place when `sameItem` pairs every new
    // row with the old one at its place; resets otherwise.
    template <typename SameItem>
    void replaceRows(std::vector<Row> rows, SameItem sameItem)
    {
        if (!std::ranges::equal(rows, m_rows, sameItem)) {
            resetRows(std::move(rows));
            return;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == m_rows[i])
                continue;
            m_rows[i] = std::move(rows[i]);
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
    }

    // replaceRows for rows that name their item by an `id` field.
    void replaceRowsByID(std::vector<Row> rows)
    {
        replaceRows(std::move(rows), [](const Row& a, const Row& b) { return a.id == b.id; });
    }

private:
    const RowRoles& m_roles;
    std::vector<Row> m_rows;
};

} // namespace qm
