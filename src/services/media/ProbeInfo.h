// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qm::MediaDownloader {

// What the helper's info JSON says about a link for the video download.
struct ProbeInfo {
    QList<QJsonObject> formats;
    QString title = QStringLiteral("video");
    std::optional<QString> id;
    std::optional<double> duration;  // seconds
};

} // namespace qm::MediaDownloader
