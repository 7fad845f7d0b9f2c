// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/StoredList.h"

#include "core/QuillmarshLog.h"
#include "base/UnreadableFile.h"

#include <QFile>

namespace qm {

QList<QJsonValue> readStoredListElements(const QString& path, const QString& logPrefix, const QDateTime& now,
                                         const std::function<void(const QJsonValue&)>& check)
{
    QFile file(path);
    if (!file.exists())
        return {};
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw json::JsonError(file.errorString().toStdString());
        const QJsonValue document = json::parse(file.readAll());
        if (!document.isArray())
            throw json::JsonError("the file is not a list");
        QList<QJsonValue> elements;
        for (const QJsonValue& value : document.toArray()) {
            check(value);
            elements.append(value);
        }
        return elements;
    } catch (const std::exception& error) {
        QuillmarshLog::download.error(logPrefix + QString::fromStdString(error.what()));
        file.close();
        // The next save writes the empty list: keep what the file held.
        const QString aside = setAsideUnreadableFile(path, now);
        if (!aside.isEmpty())
            QuillmarshLog::download.error(QStringLiteral("Kept the unreadable list as ") + aside);
        return {};
    }
}

} // namespace qm
