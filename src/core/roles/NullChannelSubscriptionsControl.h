// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ChannelSubscriptionsControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No channel subscriptions: adding one keeps nothing, the list stays empty and
// nothing is ever checked.
class NullChannelSubscriptionsControl final : public NullRole<ChannelSubscriptionsControl> {
public:
    NullChannelSubscriptionsControl() : NullRole(QStringLiteral("Channel subscriptions")) {}
    void addSubscription(const QString&, const QUrl&) override { noteUse(); }
    QList<ChannelSubscription> subscriptions() override { return noted(QList<ChannelSubscription>()); }
    bool isChecking() override { return noted(false); }
    std::optional<QString> lastError() override { return noted(std::optional<QString>()); }
    void check(const QUuid&) override { noteUse(); }
    void unsubscribe(const QUuid&) override { noteUse(); }
};

} // namespace qm
