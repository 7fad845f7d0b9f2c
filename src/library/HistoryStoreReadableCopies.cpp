// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryStore.h"

#include "base/AtomicFile.h"
#include "core/QuillmarshLog.h"
#include "library/HistoryItemFile.h"

namespace qm {

namespace {

// Whether the readable copy was last written before its record: what an
// edit killed between the two writes leaves.
bool isOlderThanItsRecord(const QString& copy, const QString& record)
{
    const auto copyWritten = lastModified(copy);
    const auto recordWritten = lastModified(record);
    return copyWritten && recordWritten && *copyWritten < *recordWritten;
}

// The items of the item's channel, the item among them, with their texts;
// none when one of the texts cannot be read.
std::optional<std::vector<HistoryItem>> channelWithTexts(
    const std::vector<HistoryItem>& items, const HistoryItem& item, const QString& directory)
{
    std::vector<HistoryItem> channel;
    if (!item.folderID)
        return channel;
    for (const HistoryItem& listed : items) {
        if (listed.folderID != item.folderID)
            continue;
        channel.push_back(listed.id == item.id ? item : historyfile::withBody(directory, listed));
        if (!channel.back().hasBody())
            return std::nullopt;
    }
    return channel;
}

} // namespace

// An edit killed between writing its record and its readable copies leaves
// the copies older than the record: the start writes them again from the
// record, on the removals' worker, as the edit would have. A copy written
// after its record (by an edit of this record or by the user) stays as it is.
void HistoryStore::refreshStaleReadableCopies()
{
    m_removalWorker.start([tools = removalTools(), items = m_items] {
        const std::vector<std::optional<QString>> copies = tools.mirror->fileURLs(items, tools.mirrorDirectory);
        int refreshed = 0;
        for (std::size_t i = 0; i < items.size() && i < copies.size(); ++i) {
            if (!copies[i] || !isOlderThanItsRecord(*copies[i], historyfile::filePath(tools.directory, items[i].id)))
                continue;
            const HistoryItem item = historyfile::withBody(tools.directory, items[i]);
            const auto channel = item.hasBody() ? channelWithTexts(items, item, tools.directory) : std::nullopt;
            if (!channel) {
                QuillmarshLog::history.error(
                    QStringLiteral("HistoryStore: the stale readable copies of %1 were left as they were: a text could not be read.")
                        .arg(historyfile::fileName(item.id)));
                continue;
            }
            tools.mirror->update(item, *channel);
            ++refreshed;
        }
        if (refreshed > 0)
            QuillmarshLog::history.info(
                QStringLiteral("HistoryStore: wrote again %1 readable cop(ies) older than their records.").arg(refreshed));
    });
}

} // namespace qm
