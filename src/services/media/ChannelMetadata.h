// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ChannelVideo.h"

#include <QList>
#include <QString>

namespace qm::MediaDownloader {

// The result of listing a collection: its display name and its items in the
// source's order.
struct ChannelMetadata {
    QString title;
    QList<ChannelVideo> videos;

    bool operator==(const ChannelMetadata&) const = default;
};

} // namespace qm::MediaDownloader
