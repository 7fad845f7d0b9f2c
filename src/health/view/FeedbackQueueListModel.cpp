// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/FeedbackQueueListModel.h"

#include "health/FeedbackJson.h"
#include "health/view/FeedbackTexts.h"

#include <algorithm>

namespace qm {

// Turns a snapshot of the feedback queue into rows a view can draw, newest first. setItems()
// replaces the queue, the id being sent and the server flag together. data() then works out titles
// and statuses from them when a view asks, so the words follow the language of that moment. A
// later change to the queue shows here after the next setItems() call.
QString FeedbackQueueListModel::titleOf(const FeedbackQueueItem& item)
{
    const QString separator = QStringLiteral(" · ");
    if (const FeedbackTicket* ticket = item.payload.ticket())
        return FeedbackTexts::kindLabel(ticket->kind) + separator + FeedbackTexts::contextLabel(ticket->context);
    // This relies on a payload without a ticket holding a batch.
    const FeedbackEventBatch& batch = *item.payload.batch();
    if (batch.events.isEmpty())
        return FeedbackTexts::text(QStringLiteral("emptyBatchTitle"));
    // The first event stands for the whole batch: one that starts with a failed translation reads
    // "Error · Translation".
    const FeedbackEvent& first = batch.events.first();
    return FeedbackTexts::eventTitle(first.name) + separator + FeedbackTexts::contextLabel(first.context);
}

// The order of the checks decides which state wins: a stopped item whose last failure was offline
// reads as stopped.
QString FeedbackQueueListModel::statusOf(const FeedbackQueueItem& item, std::optional<QUuid> sendingID, bool hasServer)
{
    // An empty optional equals no id, so no row matches while nothing is being sent.
    if (sendingID == item.id())
        return FeedbackTexts::text(QStringLiteral("statusSending"));
    if (item.stopped)
        return FeedbackTexts::text(QStringLiteral("statusStopped"));
    if (!hasServer)
        return FeedbackTexts::text(QStringLiteral("statusNoServer"));
    // An item that has not failed yet takes the rejected branch and ends at the waiting text.
    switch (item.failure.value_or(FeedbackDeliveryProblem::rejected)) {
    case FeedbackDeliveryProblem::unavailable:
    case FeedbackDeliveryProblem::rateLimited: return FeedbackTexts::text(QStringLiteral("statusBusy"));
    case FeedbackDeliveryProblem::invalidReceipt: return FeedbackTexts::text(QStringLiteral("statusNoReceipt"));
    case FeedbackDeliveryProblem::offline: return FeedbackTexts::text(QStringLiteral("statusOffline"));
    case FeedbackDeliveryProblem::rejected:
    case FeedbackDeliveryProblem::expired: break;
    }
    return FeedbackTexts::text(QStringLiteral("statusWaiting"));
}

int FeedbackQueueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant FeedbackQueueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const FeedbackQueueItem& item = m_items[index.row()];
    switch (role) {
    case ItemIdRole: return feedbackjson::uuidText(item.id());
    case TitleRole: return titleOf(item);
    case StatusRole: return statusOf(item, m_sendingID, m_hasServer);
    case StoppedRole: return item.stopped;
    case SendingRole: return m_sendingID == item.id();
    default: return {};
    }
}

QHash<int, QByteArray> FeedbackQueueListModel::roleNames() const
{
    return {{ItemIdRole, "itemId"}, {TitleRole, "title"}, {StatusRole, "status"}, {StoppedRole, "stopped"},
            {SendingRole, "sending"}};
}

void FeedbackQueueListModel::setItems(const QList<FeedbackQueueItem>& queue, std::optional<QUuid> sendingID,
                                      bool hasServer)
{
    beginResetModel();
    m_items = queue;
    // The queue arrives oldest first; rows index the reversed copy.
    std::ranges::reverse(m_items);
    m_sendingID = sendingID;
    m_hasServer = hasServer;
    endResetModel();
}

} // namespace qm
