// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ChannelSubscription.h"
#include "core/roles/FeatureRole.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace qm {

// The store of channel subscriptions, as the main window and Settings reach
// it. `changed` follows every change of the list, the checking flag and the
// last error. Main thread only.
class ChannelSubscriptionsControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // Adds a subscription unless one with the same link (compared in lower
    // case) exists, then saves the subscriptions.
    virtual void addSubscription(const QString& title, const QUrl& channelURL) = 0;

    // The subscriptions in stored order.
    virtual QList<ChannelSubscription> subscriptions() = 0;
    // A check for new episodes runs (listing and the batch over what is new).
    virtual bool isChecking() = 0;
    // The last refusal or failure to show; absent when there is none.
    virtual std::optional<QString> lastError() = 0;
    // Lists the subscription's link and transcribes only the episodes not yet
    // in the Library; refusals and failures land in `lastError`. An unknown id
    // does nothing.
    virtual void check(const QUuid& subscriptionID) = 0;
    // Removes every subscription with this id, keeping the others' order, and
    // saves the list.
    virtual void unsubscribe(const QUuid& subscriptionID) = 0;

signals:
    void changed();
};

} // namespace qm
