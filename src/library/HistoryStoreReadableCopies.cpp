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

// The items of `slice` whose readable copy is older than their record. Any thread.
std::vector<HistoryItem> staleCopiesAmong(const std::vector<HistoryItem>& slice, const LibraryRemoval::Tools& tools)
{
    const std::vector<std::optional<QString>> copies = tools.mirror->fileURLs(slice, tools.mirrorDirectory);
    std::vector<HistoryItem> stale;
    for (std::size_t i = 0; i < slice.size() && i < copies.size(); ++i) {
        if (copies[i] && isOlderThanItsRecord(*copies[i], historyfile::filePath(tools.directory, slice[i].id)))
            stale.push_back(slice[i]);
    }
    return stale;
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
// The items are looked at a slice at a time, each slice copied on the main
// thread and looked at in a job of the removals' worker: a removal asked
// for meanwhile runs after the slice under way, not after every item's files
// were looked at (a clear-all asked for at start waited for ten thousand
// items' files), and the main thread never copies the whole list at once
// (35 ms at a hundred thousand items). A stale copy found is written again
// with its channel as the list holds it then.
void HistoryStore::refreshStaleReadableCopies()
{
    m_checkingReadableCopies = true;
    checkReadableCopies({});
}

void HistoryStore::checkReadableCopies(ReadableCopiesCheck check)
{
    if (check.generation != m_itemsGeneration) {
        // The items changed: those looked at already are skipped in the list as it is now.
        check.looked.unite(QSet<QUuid>(check.lookedInOrder.begin(), check.lookedInOrder.end()));
        check.lookedInOrder.clear();
        check.from = 0;
        check.generation = m_itemsGeneration;
    }
    std::vector<HistoryItem> slice;
    std::size_t next = check.from;
    for (; next < m_items.size() && slice.size() < readableCopiesPerSlice; ++next) {
        if (!check.looked.contains(m_items[next].id))
            slice.push_back(m_items[next]);
    }
    check.from = next;
    if (slice.empty()) {
        m_checkingReadableCopies = false;
        return;
    }
    for (const HistoryItem& item : slice)
        check.lookedInOrder.push_back(item.id);
    QPointer<HistoryStore> self(this);
    m_removalWorker.start([self, tools = removalTools(), slice = std::move(slice), check = std::move(check)]() mutable {
        std::vector<HistoryItem> stale = staleCopiesAmong(slice, tools);
        postToMainThread([self, stale = std::move(stale), check = std::move(check)]() mutable {
            if (!self)
                return;
            self->writeReadableCopiesAgain(stale);
            self->checkReadableCopies(std::move(check));
        });
    });
}

// Writes the copies again, each with its channel as listed now, on the
// removals' worker; an item no longer listed is left.
void HistoryStore::writeReadableCopiesAgain(const std::vector<HistoryItem>& stale)
{
    for (const HistoryItem& found : stale) {
        const auto listed = std::find_if(m_items.begin(), m_items.end(), [&](const HistoryItem& item) { return item.id == found.id; });
        if (listed == m_items.end())
            continue;
        std::vector<HistoryItem> channel;
        if (listed->folderID) {
            std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(channel),
                [&](const HistoryItem& item) { return item.folderID == listed->folderID; });
        }
        m_removalWorker.start([tools = removalTools(), item = *listed, channel = std::move(channel)] {
            const HistoryItem whole = historyfile::withBody(tools.directory, item);
            const auto texts = whole.hasBody() ? channelWithTexts(channel, whole, tools.directory) : std::nullopt;
            if (!texts) {
                QuillmarshLog::history.error(
                    QStringLiteral("HistoryStore: the stale readable copies of %1 were left as they were: a text could not be read.")
                        .arg(historyfile::fileName(item.id)));
                return;
            }
            tools.mirror->update(whole, *texts);
            QuillmarshLog::history.info(QStringLiteral("HistoryStore: wrote again the readable copies of %1, older than its record.")
                    .arg(historyfile::fileName(item.id)));
        });
    }
}

} // namespace qm
