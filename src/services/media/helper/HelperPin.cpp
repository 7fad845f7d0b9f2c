// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperPin.h"

#include "core/ConfigurationFile.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace qm::MediaDownloader {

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
    pin.byteCount = object.value(QStringLiteral("byteCount")).toInteger();
    pin.sha256 = object.value(QStringLiteral("sha256")).toString();
    pin.requirement = object.value(QStringLiteral("requirement")).toString();
    pin.fileName = object.value(QStringLiteral("fileName")).toString();
    // A half-filled pin is no pin: nothing is verified against a guess. The
    // requirement and the file name go into pip's requirements file and the
    // download folder, so nothing but a plain name and version passes (no
    // option, no second line, no path).
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    static const QRegularExpression requirement(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*==[0-9][0-9.]*$"));
    static const QRegularExpression wheel(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.]*-[0-9][0-9.]*-py3-none-any\\.whl$"));
    const bool complete = pin.isSet() && digest.match(pin.sha256).hasMatch()
                          && requirement.match(pin.requirement).hasMatch() && wheel.match(pin.fileName).hasMatch();
    return complete ? pin : HelperPin{};
}

} // namespace qm::MediaDownloader
