// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/FeedbackHistoryListModel.h"

#include "core/Localization.h"
#include "health/view/FeedbackTexts.h"

namespace qm {

namespace {

// The label and the date are looked up when a row is drawn, in the language
// of that moment.
const FeedbackHistoryListModel::RowRoles& receiptRoles()
{
    using Model = FeedbackHistoryListModel;
    static const Model::RowRoles roles{
        {Model::LabelRole, "label",
         [](const FeedbackReceipt& receipt) {
             return QVariant(FeedbackTexts::text(receipt.isTicket ? QStringLiteral("receiptTicket")
                                                                  : QStringLiteral("receiptReport")));
         }},
        Model::field(Model::ReceiptRole, "receipt", &FeedbackReceipt::receiptID),
        {Model::ReceivedRole, "received",
         [](const FeedbackReceipt& receipt) {
             return QVariant(localizedDateString(receipt.receivedAt, DateStyle::Short, DateStyle::Short));
         }},
    };
    return roles;
}

} // namespace

FeedbackHistoryListModel::FeedbackHistoryListModel(QObject* parent) : RowListModel(receiptRoles(), parent) {}

void FeedbackHistoryListModel::setReceipts(const QList<FeedbackReceipt>& history)
{
    resetRows({history.rbegin(), history.rend()});
}

} // namespace qm
