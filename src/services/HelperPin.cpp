// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/HelperPin.h"

#include "core/ApplicationResources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace qm::MediaDownloader {

// Loads the helper's pin from JSON, found either as an application resource or at a given path,
// and returns it whole or not at all. A missing resource, an unopenable file and a failed field
// check all give the same default pin, for which isSet() is false.
HelperPin HelperPin::fromResources()
{
    const auto path = ApplicationResources::url(QStringLiteral("yt-dlp-helper-pin"), QStringLiteral("json"));
    return path ? fromFile(*path) : HelperPin{};
}

HelperPin HelperPin::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Malformed JSON or a top level that is not an object gives an empty object, whose fields read
    // as 0 and empty strings and so fail the check below.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    HelperPin pin;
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
