// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackReceipt.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The receipts the reports tab lists, newest first.
class FeedbackHistoryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the help and feedback sheet")
public:
    enum Role { LabelRole = Qt::UserRole + 1, ReceiptRole, ReceivedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setReceipts(const QList<FeedbackReceipt>& history);

private:
    QList<FeedbackReceipt> m_receipts;
};

} // namespace qm
