// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryStoreTranscriptHistory.h"

#include "library/HistoryStore.h"

namespace qm {

QList<TranscriptHistory::Entry> HistoryStoreTranscriptHistory::items()
{
    QList<Entry> entries;
    for (const HistoryItem& item : m_store.items())
        entries.append(Entry{historySourceCaseName(item.sourceType), item.text});
    return entries;
}

} // namespace qm
