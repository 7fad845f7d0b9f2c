// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryStoreTranscriptHistory.h"

#include "library/HistoryStore.h"

namespace qm {

QList<TranscriptHistory::Entry> HistoryStoreTranscriptHistory::items()
{
    // Only the newest few dictations and voice notes are pasted from the
    // menu: a large library, listed without its texts, reads theirs alone.
    constexpr int pastedTextsRead = 16;
    QList<Entry> entries;
    int pastedSeen = 0;
    for (const HistoryItem& item : m_store.items()) {
        const bool pasted = item.sourceType == HistorySource::dictation || item.sourceType == HistorySource::voiceMemo;
        const bool read = pasted && pastedSeen++ < pastedTextsRead;
        entries.append(Entry{historySourceCaseName(item.sourceType),
            item.hasBody() || !read ? item.text : m_store.withBody(item).text, item.id, item.sourceName,
            item.createdAt});
    }
    return entries;
}

QList<TranscriptHistory::Entry> HistoryStoreTranscriptHistory::newestItems(int count)
{
    QList<Entry> entries;
    for (const HistoryItem& item : m_store.items()) {
        if (entries.size() >= count)
            break;
        entries.append(Entry{historySourceCaseName(item.sourceType), item.text, item.id, item.sourceName, item.createdAt});
    }
    return entries;
}

} // namespace qm
