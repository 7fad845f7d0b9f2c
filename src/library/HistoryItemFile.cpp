// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryItemFile.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "library/internal/RecordJson.h"

#include <QDir>

namespace qm::historyfile {

QString fileName(const QUuid& id)
{
    return library::uuidText(id) + QStringLiteral(".json");
}

QString filePath(const QString& directory, const QUuid& id)
{
    return QDir(directory).filePath(fileName(id));
}

QByteArray encode(const HistoryItem& item, bool pretty)
{
    return json::write(item.toJson(), json::WriteOptions{.pretty = pretty});
}

void writeItemFile(const QString& directory, const HistoryItem& item)
{
    const QByteArray bytes = encode(item, true);
    writeFileAtomically(filePath(directory, item.id), bytes);
}

HistoryItem readItemFile(const QString& path)
{
    // A record reached through a link is read where it leads; anything but a
    // regular file there (a FIFO, a device, a loop) is refused without waiting.
    QString failure;
    const std::optional<QByteArray> bytes = readRegularFile(path, maximumItemFileBytes, FinalLink::follow, &failure);
    if (!bytes)
        throw json::JsonError(QStringLiteral("Cannot read %1: %2").arg(path, failure).toStdString());
    return HistoryItem::fromJson(json::parseObject(*bytes));
}

bool storedFileMatches(const QString& directory, const HistoryItem& item)
{
    try {
        const HistoryItem stored = readItemFile(filePath(directory, item.id));
        return encode(stored, false) == encode(item, false);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qm::historyfile
