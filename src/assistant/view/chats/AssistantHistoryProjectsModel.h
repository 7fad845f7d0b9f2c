// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The project labels the chat history's menu offers, as stored, in the order
// the filter gives them.
class AssistantHistoryProjectsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the chat history sheet's model")

public:
    enum Role { LabelRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Resets only when the labels changed, so an open menu keeps its entries.
    void setLabels(const QStringList& labels);
    const QStringList& labels() const { return m_labels; }

private:
    QStringList m_labels;
};

} // namespace qm
