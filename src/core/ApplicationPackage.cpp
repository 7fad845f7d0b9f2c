// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ApplicationPackage.h"

#include "core/ApplicationResources.h"
#include "base/Json.h"

#include <QFile>
#include <QRegularExpression>

namespace qm {

ApplicationPackage::ApplicationPackage(QJsonObject info) : m_info(std::move(info)) {}

const ApplicationPackage& ApplicationPackage::shared()
{
    static const ApplicationPackage package(readInfo(ApplicationResources::folder() + QStringLiteral("/Info.json")));
    return package;
}

QJsonObject ApplicationPackage::readInfo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumInfoBytes)
        return {};
    try {
        return json::parseObject(file.readAll());
    } catch (const std::exception&) {
        return {};
    }
}

QString ApplicationPackage::string(const QString& key) const
{
    const QJsonValue value = m_info.value(key);
    return value.isString() ? value.toString() : QString();
}

QString ApplicationPackage::bundleIdentifier() const
{
    // The identifier names files (the login entry), so only a plain dotted
    // name is taken from the package.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.-]{0,127}$"));
    const QString identifier = string(QStringLiteral("CFBundleIdentifier"));
    return plain.match(identifier).hasMatch() ? identifier : QStringLiteral("com.korventhal.Lanterwick");
}

} // namespace qm
