// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/internal/ModelPinsFile.h"

#include "base/Json.h"
#include "core/ApplicationResources.h"
#include "core/QuillmarshLog.h"

#include <QFile>

namespace qm {

// Turns a JSON file, named by its path or looked up in the application resources, into an object;
// a failure to open or parse it goes to the log, not to the caller.
QJsonObject readModelPinsFile(const QString& path, const QString& what)
{
    QFile file(path);
    if (!file.exists())
        return {};
    try {
        // Thrown so that a failed open reaches the same handler as a parse error.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        return json::parseObject(file.readAll());
    } catch (const std::exception& error) {
        QuillmarshLog::transcribe.error(what + u" could not be read: "_qs + QString::fromUtf8(error.what()));
        return {};
    }
}

QJsonObject readBundledModelPins(const char* resourceName, const QString& what)
{
    const auto path = ApplicationResources::url(QString::fromLatin1(resourceName), u"json"_qs);
    return path ? readModelPinsFile(*path, what) : QJsonObject{};
}

} // namespace qm
