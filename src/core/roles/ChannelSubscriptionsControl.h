// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>
#include <QUrl>

namespace qm {

// The store of channel subscriptions, as the main window reaches it. Main thread only.
class ChannelSubscriptionsControl : public FeatureRole {
public:
    // Adds a subscription unless one with the same link (compared in lower
    // case) exists, then saves the subscriptions.
    virtual void addSubscription(const QString& title, const QUrl& channelURL) = 0;
};

} // namespace qm
