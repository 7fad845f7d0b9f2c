// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SidebarRow.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The sidebar's eight rows, in sidebar order. A change of the rows' values
// signals only the rows that changed, so the list keeps its delegates.
class SidebarRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the sidebar's view model")

public:
    enum Role {
        NavRole = Qt::UserRole + 1,
        NavNameRole,
        TitleRole,
        HintRole,
        SymbolRole,
        IsSelectedRole,
        IsActiveRole,
        NeedsAttentionRole,
        ActivityCountRole,
        MarkRole,
        AccessibilityValueRole,
        DividerBeforeRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<SidebarRow>& rows() const { return m_rows; }
    void setRows(const QList<SidebarRow>& rows);

    // The mark as QML reads it: "attention", "count", "active" or "".
    static QString markName(SidebarRow::Mark mark);

private:
    QList<SidebarRow> m_rows;
};

} // namespace qm
