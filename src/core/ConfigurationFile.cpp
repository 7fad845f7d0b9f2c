// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ConfigurationFile.h"

#include "base/Json.h"
#include "core/ApplicationResources.h"
#include "core/QuillmarshLog.h"

#include <QFile>

namespace qm {

QJsonObject readConfigurationFile(const QString& path, const QString& what)
{
    QFile file(path);
    if (!file.exists())
        return {};
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        return json::parseObject(file.readAll());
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
