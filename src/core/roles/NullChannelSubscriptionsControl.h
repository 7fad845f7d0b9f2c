// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ChannelSubscriptionsControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No channel subscriptions: adding one keeps nothing.
class NullChannelSubscriptionsControl final : public NullRole<ChannelSubscriptionsControl> {
public:
    NullChannelSubscriptionsControl() : NullRole(QStringLiteral("Channel subscriptions")) {}
    void addSubscription(const QString&, const QUrl&) override { noteUse(); }
};

} // namespace qm
