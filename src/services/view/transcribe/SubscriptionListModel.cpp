// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/SubscriptionListModel.h"

#include "core/Localization.h"
#include "library/RelativeDateText.h"

namespace qm {

// Exposes channel subscriptions as list rows whose status text is composed on each read, not
// stored. The list and the time it is measured against are replaced together under one model
// reset, so all rows count from the same moment.
int SubscriptionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_subscriptions.size());
}

QVariant SubscriptionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_subscriptions.size())
        return {};
    const ChannelSubscription& sub = m_subscriptions.at(index.row());
    switch (role) {
    // The text form in which SubscribedChannelsModel takes ids back and parses them.
    case IdRole: return sub.id.toString(QUuid::WithoutBraces);
    case TitleRole: return sub.title;
    case StatusRole: return lastCheckedText(sub.lastChecked, m_now);
    default: return {};
    }
}

QHash<int, QByteArray> SubscriptionListModel::roleNames() const
{
    return {{IdRole, "subscriptionId"}, {TitleRole, "title"}, {StatusRole, "status"}};
}

void SubscriptionListModel::setSubscriptions(const QList<ChannelSubscription>& subscriptions, const QDateTime& now)
{
    beginResetModel();
    m_subscriptions = subscriptions;
    // This time stands still until the next call: a channel checked five minutes before it keeps
    // that distance, however long the list stays on screen.
    m_now = now;
    endResetModel();
}

QString SubscriptionListModel::lastCheckedText(const std::optional<QDateTime>& lastChecked, const QDateTime& now)
{
    // Tested first, because the optional is dereferenced below.
    if (!lastChecked)
        return localized(QStringLiteral("Never checked"));
    return localized(QStringLiteral("Checked")) + QLatin1Char(' ') + relativeDateText(*lastChecked, now);
}

} // namespace qm
