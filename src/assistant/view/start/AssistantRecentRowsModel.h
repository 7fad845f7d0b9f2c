// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantRecentRow.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The recent chats or the recent library items of the "Continue work" strip.
class AssistantRecentRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the start screen's view model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, TitleRole, KindRole, SymbolRole, TintRole, DateRole, EnabledRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AssistantRecentRow>& rows() const { return m_rows; }
    void setRows(QList<AssistantRecentRow> rows);

signals:
    void countChanged();

private:
    QList<AssistantRecentRow> m_rows;
};

} // namespace qm
