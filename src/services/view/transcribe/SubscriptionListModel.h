// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ChannelSubscription.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The rows of the subscribed channels section: one per subscription in stored
// order, with its title and its status line ("Never checked", or "Checked" and
// how long ago, in the interface language). Main thread.
class SubscriptionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the subscribed channels section")

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, StatusRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row; status lines are measured against `now`.
    void setSubscriptions(const QList<ChannelSubscription>& subscriptions, const QDateTime& now);

    // The status line of one subscription at `now`.
    static QString lastCheckedText(const std::optional<QDateTime>& lastChecked, const QDateTime& now);

private:
    QList<ChannelSubscription> m_subscriptions;
    QDateTime m_now;
};

} // namespace qm
