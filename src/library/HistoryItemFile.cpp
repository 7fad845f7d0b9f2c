// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryItemFile.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "core/QuillmarshLog.h"
#include "library/internal/RecordBytesReader.h"
#include "library/internal/RecordJson.h"

#include <QDir>

namespace qm::historyfile {

QString fileName(const QUuid& id)
{
    return library::uuidText(id) + QStringLiteral(".json");
}

QString filePath(const QString& directory, const QUuid& id)
{
    return filePath(QDir(directory), id);
}

QString filePath(const QDir& directory, const QUuid& id)
{
    return directory.filePath(fileName(id));
}

QByteArray encode(const HistoryItem& item, bool pretty)
{
    return json::write(item.toJson(), json::WriteOptions{.pretty = pretty});
}

void writeItemFile(const QString& directory, const HistoryItem& item)
{
    const QByteArray bytes = encode(item, true);
    writeFileAtomically(filePath(directory, item.id), bytes, 0644);
}

HistoryItem readItemFile(const QString& path)
{
    // A record reached through a link is read where it leads; anything but a
    // regular file there (a FIFO, a device, a loop) is refused without waiting.
    QString failure;
    const std::optional<QByteArray> bytes = readRegularFile(path, maximumItemFileBytes, FinalLink::follow, &failure);
    if (!bytes)
        throw json::JsonError(QStringLiteral("Cannot read %1: %2").arg(path, failure).toStdString());
    // The store's own records are read straight from their bytes; anything
    // that reader does not take goes through Qt's parser, which also words
    // what is wrong with a broken file.
    if (std::optional<HistoryItem> item = library::RecordBytesReader::read(*bytes))
        return std::move(*item);
    return HistoryItem::fromJson(json::parseObject(*bytes));
}

namespace {

// The fields besides the text and segments, compared as the record's encoding is.
QByteArray encodedWithoutBody(HistoryItem item)
{
    item.outline.reset();
    return encode(item, false);
}

} // namespace

bool storedFileMatches(const QString& directory, const HistoryItem& item)
{
    try {
        const HistoryItem stored = readItemFile(filePath(directory, item.id));
        if (!item.hasBody()) {
            const HistoryItem outlined = stored.outlined();
            return outlined.outline == item.outline && encodedWithoutBody(outlined) == encodedWithoutBody(item);
        }
        return encode(stored, false) == encode(item, false);
    } catch (const std::exception&) {
        return false;
    }
}

HistoryItem withBody(const QString& directory, const HistoryItem& item)
{
    if (item.hasBody())
        return item;
    const QString path = filePath(directory, item.id);
    try {
        HistoryItem stored = readItemFile(path);
        if (stored.id != item.id)
            throw json::JsonError("the file holds another item");
        stored.normalizeText();
        HistoryItem whole = item;
        whole.outline.reset();
        whole.text = std::move(stored.text);
        whole.segments = std::move(stored.segments);
        return whole;
    } catch (const std::exception& error) {
        QuillmarshLog::history.error(QStringLiteral("HistoryStore: the text of %1 could not be read: %2")
                                         .arg(fileName(item.id), QString::fromUtf8(error.what())));
        return item;
    }
}

} // namespace qm::historyfile
