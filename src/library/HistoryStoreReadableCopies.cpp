// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryStore.h"

#include "base/AtomicFile.h"
#include "core/QuillmarshLog.h"
#include "base/MainThread.h"
#include "library/HistoryItemFile.h"

#include <QPointer>

#include <algorithm>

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
// The items are looked at a slice at a time, each slice a job of the
// removals' worker: a removal asked for meanwhile runs after the slice under
// way, not after the whole library's files were looked at (a clear-all
// asked for at start waited for ten thousand items' files), and the slices
// after it look at the items as they are then.
void HistoryStore::refreshStaleReadableCopies()
{
    m_checkingReadableCopies = true;
    checkReadableCopies({std::make_shared<const std::vector<HistoryItem>>(m_items), 0, m_itemsGeneration, {}, 0});
}

void HistoryStore::checkReadableCopies(ReadableCopiesCheck check)
{
    if (check.generation != m_itemsGeneration) {
        // The items changed: those looked at already are skipped in the list as it is now.
        for (std::size_t i = 0; i < check.from; ++i)
            check.looked.insert((*check.items)[i].id);
        check.items = std::make_shared<const std::vector<HistoryItem>>(m_items);
        check.from = 0;
        check.generation = m_itemsGeneration;
    }
    QPointer<HistoryStore> self(this);
    m_removalWorker.start([self, tools = removalTools(), check = std::move(check)]() mutable {
        const std::vector<HistoryItem>& items = *check.items;
        const std::size_t to = std::min(items.size(), check.from + readableCopiesPerSlice);
        std::vector<HistoryItem> slice;
        for (std::size_t i = check.from; i < to; ++i) {
            if (!check.looked.contains(items[i].id))
                slice.push_back(items[i]);
        }
        check.refreshed += refreshStaleCopiesOf(slice, items, tools);
        check.from = to;
        const bool done = to >= items.size();
        if (done && check.refreshed > 0)
            QuillmarshLog::history.info(
                QStringLiteral("HistoryStore: wrote again %1 readable cop(ies) older than their records.").arg(check.refreshed));
        postToMainThread([self, done, check = std::move(check)]() mutable {
            if (!self)
                return;
            if (done)
                self->m_checkingReadableCopies = false;
            else
                self->checkReadableCopies(std::move(check));
        });
    });
}

// Writes again the readable copies of `slice` (items of `items`) older than
// their records; how many.
int HistoryStore::refreshStaleCopiesOf(
    const std::vector<HistoryItem>& slice, const std::vector<HistoryItem>& items, const LibraryRemoval::Tools& tools)
{
    const std::vector<std::optional<QString>> copies = tools.mirror->fileURLs(slice, tools.mirrorDirectory);
    int refreshed = 0;
    for (std::size_t i = 0; i < slice.size() && i < copies.size(); ++i) {
        if (!copies[i] || !isOlderThanItsRecord(*copies[i], historyfile::filePath(tools.directory, slice[i].id)))
            continue;
        const HistoryItem item = historyfile::withBody(tools.directory, slice[i]);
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
    return refreshed;
}

} // namespace qm
