// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ConfigurationFile.h"

#include "base/BoundedRead.h"
#include "base/Json.h"
#include "core/ApplicationResources.h"
#include "core/QuillmarshLog.h"

#include <QFile>

#include <string>

namespace qm {

QJsonObject readConfigurationFile(const QString& path, const QString& what)
{
    QFile file(path);
    if (!file.exists())
        return {};
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const std::optional<QByteArray> bytes = readAtMost(file, maximumConfigurationBytes);
        if (!bytes)
            throw std::runtime_error("larger than " + std::to_string(maximumConfigurationBytes) + " bytes");
        return json::parseObject(*bytes);
    } catch (const std::exception& error) {
        QuillmarshLog::app.error(what + u" could not be read: "_qs + QString::fromUtf8(error.what()));
        return {};
    }
}

QJsonObject readBundledConfiguration(const char* resourceName, const QString& what)
{
    const auto path = ApplicationResources::url(QString::fromLatin1(resourceName), u"json"_qs);
    return path ? readConfigurationFile(*path, what) : QJsonObject{};
}

} // namespace qm
