// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/FeedbackHistoryListModel.h"

#include "core/Localization.h"
#include "health/view/FeedbackTexts.h"

#include <algorithm>

namespace qm {

int FeedbackHistoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_receipts.size());
}

QVariant FeedbackHistoryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_receipts.size())
        return {};
    const FeedbackReceipt& receipt = m_receipts[index.row()];
    switch (role) {
    case LabelRole:
        return FeedbackTexts::text(receipt.isTicket ? QStringLiteral("receiptTicket") : QStringLiteral("receiptReport"));
    case ReceiptRole: return receipt.receiptID;
    case ReceivedRole: return localizedDateString(receipt.receivedAt, DateStyle::Short, DateStyle::Short);
    default: return {};
    }
}

QHash<int, QByteArray> FeedbackHistoryListModel::roleNames() const
{
    return {{LabelRole, "label"}, {ReceiptRole, "receipt"}, {ReceivedRole, "received"}};
}

void FeedbackHistoryListModel::setReceipts(const QList<FeedbackReceipt>& history)
{
    beginResetModel();
    m_receipts = history;
    std::ranges::reverse(m_receipts);
    endResetModel();
}

} // namespace qm
