// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace qm {

// One followed channel or playlist: `lastChecked` is absent until its first
// completed check for new episodes.
struct ChannelSubscription {
    QUuid id;
    QString title;
    QUrl url;
    std::optional<QDateTime> lastChecked;

    friend bool operator==(const ChannelSubscription&, const ChannelSubscription&) = default;
};

} // namespace qm
