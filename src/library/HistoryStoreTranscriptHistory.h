// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TranscriptHistory.h"

namespace qm {

class HistoryStore;

// The library store as the tray's quick-paste list reads it: each item's kind
// by its case name ("voiceMemo", "dictation", ...) and its text, newest first.
// Main thread only, like the store.
class HistoryStoreTranscriptHistory final : public TranscriptHistory {
public:
    explicit HistoryStoreTranscriptHistory(HistoryStore& store) : m_store(store) {}
    QList<Entry> items() override;
    QList<Entry> newestItems(int count) override;

private:
    HistoryStore& m_store;
};

} // namespace qm
