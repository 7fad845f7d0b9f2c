// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SubscriptionListModel.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace qm {

class ChannelBatchController;
class ChannelSubscriptionsControl;

// The subscribed channels section (Settings, Automation): each followed
// channel with the time of its last check, a check for new episodes, and
// unsubscribing. It keeps nothing of its own: the list, the checking flag and
// the last error are the subscription store's, and a running channel batch
// disables every check. Main thread.
class SubscribedChannelsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the settings pane that shows it")
    Q_PROPERTY(SubscriptionListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY changed)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY changed)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    using Now = std::function<QDateTime()>;

    // `now` gives the wall time the status lines count from (default: the current time).
    SubscribedChannelsModel(std::shared_ptr<ChannelSubscriptionsControl> store, ChannelBatchController& batch,
                            Now now = {}, QObject* parent = nullptr);

    SubscriptionListModel* rows() { return &m_rows; }
    // No subscriptions and no error: only the explanatory text.
    bool showsEmptyState() const;
    bool isChecking() const;
    // Neither a check nor a channel batch runs.
    bool canCheck() const;
    // The store's last error; empty means no banner.
    QString errorText() const;

    // Checks the subscription with this id (text form) for new episodes.
    Q_INVOKABLE void checkForNew(const QString& subscriptionID);
    // Removes the subscription at once, without asking, and saves the list.
    Q_INVOKABLE void unsubscribe(const QString& subscriptionID);

signals:
    void changed();

private:
    void refresh();

    std::shared_ptr<ChannelSubscriptionsControl> m_store;
    ChannelBatchController& m_batch;
    Now m_now;
    SubscriptionListModel m_rows{this};
};

} // namespace qm
