// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QDir>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace qm {

class LiteralCandidates;

// The searchable texts of one library item, copied on the main thread so that
// the matching can run on a worker without touching the store.
struct LibrarySearchSnap {
    QUuid id;
    QString text;
    QString title;
    QString folder; // empty when the item has no folder
    // The library folder when the item is listed without its text, which
    // the matching then reads from its record file there. Shared by every
    // snap: the list's snaps of a large library allocate nothing for it.
    QString recordDirectory;

    static LibrarySearchSnap of(const HistoryItem& item);
    static LibrarySearchSnap of(const HistoryItem& item, const QString& directory);
    // The record file that holds the text left out; empty when the text is at hand.
    QString recordFile() const;
};

// Whether `text` contains `query`, ignoring letter case but not accents. Both
// are compared in canonical composition, so an accent typed as a separate mark
// still counts as part of its letter ("cafe" never finds "café").
bool containsLiterally(const QString& text, const QString& query);

// The text of the record file at `path`; empty when it cannot be read.
QString textOfRecord(const QString& path);

// The spaces and tabs (not line breaks) at both ends removed.
QString trimmedSpacesAndTabs(const QString& text);

// The ids of the snaps whose title, folder or text contains `query` literally.
// Stops early (with what it found so far) once `stopped` returns true.
template <typename Stopped>
QSet<QUuid> literalMatches(const std::vector<LibrarySearchSnap>& snaps, const QString& query, Stopped stopped)
{
    QSet<QUuid> found;
    for (const auto& snap : snaps) {
        if (stopped())
            break;
        if (containsLiterally(snap.title, query) || containsLiterally(snap.folder, query)
            || containsLiterally(snap.recordDirectory.isEmpty() ? snap.text : textOfRecord(snap.recordFile()), query))
            found.insert(snap.id);
    }
    return found;
}

// The same, reading the texts of the snaps that name their record file from
// the library index at `indexFile` through `candidates` (when it is given
// and readable) and else
// from the record files. With `matchedText`, each text so read that contains
// the query is handed to it with its snap's id, also when the title or
// folder matched already (the list makes its rows' snippets of them); of the
// matches the index settles by its folded texts, only the first 200 texts
// are read for it. With `named`, whether each snap's title or folder holds
// the query (FoldedTitles::holding, in the snaps' order), which then is not
// compared snap by snap.
QSet<QUuid> literalMatches(const std::vector<LibrarySearchSnap>& snaps, const QString& query,
    LiteralCandidates& candidates, const QString& indexFile, const std::function<bool()>& stopped,
    const std::function<void(const QUuid& id, const QString& text)>& matchedText = {},
    const std::vector<bool>* named = nullptr);

} // namespace qm
