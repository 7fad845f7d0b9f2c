// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryStoreTranscriptHistory.h"

#include "library/HistoryStore.h"

namespace qm {

QList<TranscriptHistory::Entry> HistoryStoreTranscriptHistory::items()
{
    QList<Entry> entries;
    for (const HistoryItem& item : m_store.items()) {
        // Only the dictations and voice notes are pasted from the menu: a
        // large library reads no other text for it.
        const bool pasted = item.sourceType == HistorySource::dictation || item.sourceType == HistorySource::voiceMemo;
        entries.append(Entry{historySourceCaseName(item.sourceType),
            item.hasBody() || !pasted ? item.text : m_store.withBody(item).text});
    }
    return entries;
}

} // namespace qm
