// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackReceipt.h"
#include "ui/RowListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The receipts the reports tab lists, newest first.
class FeedbackHistoryListModel : public RowListModel<FeedbackReceipt> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the help and feedback sheet")

public:
    enum Role { LabelRole = Qt::UserRole + 1, ReceiptRole, ReceivedRole };

    explicit FeedbackHistoryListModel(QObject* parent = nullptr);

    // `history` oldest first, as it is kept.
    void setReceipts(const QList<FeedbackReceipt>& history);
};

} // namespace qm
