// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/HelperPin.h"

#include "core/ConfigurationFile.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace qm::MediaDownloader {

// Reads a pin from JSON, bundled or at a path, and lets fromObject decide whether it is complete;
// callers get a full pin or an empty one.
HelperPin HelperPin::fromResources()
{
    return fromObject(readBundledConfiguration("yt-dlp-helper-pin", QStringLiteral("The download helper's pin")));
}

HelperPin HelperPin::fromFile(const QString& path)
{
    return fromObject(readConfigurationFile(path, QStringLiteral("The download helper's pin")));
}

HelperPin HelperPin::fromObject(const QJsonObject& object)
{
    HelperPin pin;
    // A missing or non-numeric value becomes 0, which isSet() rejects.
    pin.byteCount = object.value(QStringLiteral("byteCount")).toInteger();
    pin.sha256 = object.value(QStringLiteral("sha256")).toString();
    pin.address = QUrl(object.value(QStringLiteral("address")).toString());
    // A half-filled pin is no pin: nothing is verified against a guess.
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    const bool complete = pin.isSet() && digest.match(pin.sha256).hasMatch()
                          && pin.address.scheme() == QStringLiteral("https") && !pin.address.host().isEmpty();
    return complete ? pin : HelperPin{};
}

} // namespace qm::MediaDownloader
