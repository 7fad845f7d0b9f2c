// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/HistoryItemOutline.h"
#include "library/view/LibraryRowTexts.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <functional>
#include <optional>

namespace qm {

// The snippets of the library list's rows whose item is listed without its
// text, for the current query. The word matching hands over those of the
// texts it finds the query in; a shown row without one has its text read on
// a worker of its own, once per query, and its snippet handed back to the
// main thread. Main thread only, but for the worker.
class LibrarySnippetReads {
public:
    // A row's snippet made on a worker, and the outline of the item it was
    // made of: an edit of the item since then makes it stale.
    struct Snippet {
        std::optional<HistoryItemOutline> outline;
        std::optional<StyledSnippet> snippet;
    };
    using Snippets = QHash<QUuid, Snippet>;
    // A snippet the word matching made of a text it read, and the place in
    // the store of the item it was read for, when the matching's texts were
    // taken.
    struct MatchedSnippet {
        std::size_t position = 0;
        std::optional<StyledSnippet> snippet;
    };
    using MatchedSnippets = QHash<QUuid, MatchedSnippet>;
    // Called on the worker with a snippet read for `query`; hands it to the
    // main thread, which gives it to take().
    using Deliver = std::function<void(const QUuid& id, const QString& query, Snippet snippet)>;

    explicit LibrarySnippetReads(Deliver deliver);
    // Waits for a read that is running.
    ~LibrarySnippetReads();
    LibrarySnippetReads(const LibrarySnippetReads&) = delete;
    LibrarySnippetReads& operator=(const LibrarySnippetReads&) = delete;

    // The snippet of an item listed without its text: the one read for
    // `query` while the item's outline is the one it was made of; else none,
    // and its text is read from `directory` unless that is under way.
    std::optional<StyledSnippet> snippetOf(const HistoryItem& item, const QString& directory, const QString& query);
    // Keeps a delivered snippet unless it was read for an older query
    // (false: it is dropped).
    bool take(const QUuid& id, bool forCurrentQuery, Snippet snippet);
    // Keeps the word matching's snippets, each with the outline of the
    // item at its place in `items` (the store's, unchanged since the
    // matching's texts were taken).
    void addMatched(const MatchedSnippets& matched, const std::vector<HistoryItem>& items);
    // The query changed: every snippet is stale.
    void clear();
    void waitForDone();

private:
    const Deliver m_deliver;
    Snippets m_read;
    QSet<QUuid> m_beingRead;
    QThreadPool m_reader;
};

} // namespace qm
