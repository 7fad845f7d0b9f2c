// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryLiteralMatching.h"

#include "library/HistoryItemFile.h"
#include "library/LibraryIndex.h"
#include "library/LiteralCandidates.h"
#include "library/internal/FoldedGrams.h"

#include <QHash>

namespace qm {

LibrarySearchSnap LibrarySearchSnap::of(const HistoryItem& item)
{
    return {item.id, item.text, item.sourceName, item.folderName.value_or(QString()), {}};
}

LibrarySearchSnap LibrarySearchSnap::of(const HistoryItem& item, const QString& directory)
{
    LibrarySearchSnap snap = of(item);
    if (!item.hasBody())
        snap.recordDirectory = directory;
    return snap;
}

QString LibrarySearchSnap::recordFile() const
{
    return recordDirectory.isEmpty() ? QString() : historyfile::filePath(recordDirectory, id);
}

QString textOfRecord(const QString& path)
{
    try {
        return historyfile::readItemFile(path).text;
    } catch (const std::exception&) {
        return {};
    }
}

bool containsLiterally(const QString& text, const QString& query)
{
    return library::holdsLiterally(text, query);
}

namespace {

// The texts of the matches the index settles that are read for `matchedText`:
// enough for the rows of a small library, whose snippets then show at once;
// a large one's shown rows read theirs.
constexpr int textsForSnippets = 200;

} // namespace

QSet<QUuid> literalMatches(const std::vector<LibrarySearchSnap>& snaps, const QString& query,
    const QString& indexFile, const std::function<bool()>& stopped,
    const std::function<void(const QUuid& id, const QString& text)>& matchedText)
{
    QSet<QUuid> found;
    // Those whose text is at hand, or whose title or folder holds the query,
    // are settled here; the others wait for their texts by record file.
    QHash<QString, QUuid> waiting;
    // The snaps share one library folder: one QDir of it makes every path.
    QString folderName;
    QDir folder;
    for (const auto& snap : snaps) {
        if (stopped())
            return found;
        const bool named = containsLiterally(snap.title, query) || containsLiterally(snap.folder, query);
        if (named)
            found.insert(snap.id);
        if (!snap.recordDirectory.isEmpty()) {
            if (snap.recordDirectory != folderName) {
                folderName = snap.recordDirectory;
                folder = QDir(folderName);
            }
            if (!named || matchedText)
                waiting.insert(historyfile::filePath(folder, snap.id), snap.id);
        } else if (!named && containsLiterally(snap.text, query)) {
            found.insert(snap.id);
        }
    }
    const auto matches = [&](const QUuid& id, const QString& text) {
        if (!containsLiterally(text, query))
            return false;
        found.insert(id);
        if (matchedText)
            matchedText(id, text);
        return true;
    };
    if (waiting.isEmpty())
        return found;
    // The index gives the texts many times faster than the files, and only
    // those that may hold the query.
    if (!indexFile.isEmpty()) {
        LiteralCandidates::shared().read(indexFile, query, waiting, matchedText ? textsForSnippets : 0,
            [&](const QUuid& id, const QString* text) {
                found.insert(id);
                if (matchedText && text)
                    matchedText(id, *text);
                return !stopped();
            });
    }
    for (auto wanted = waiting.cbegin(); wanted != waiting.cend() && !stopped(); ++wanted) {
        if (matchedText || !found.contains(*wanted))
            matches(*wanted, textOfRecord(wanted.key()));
    }
    return found;
}

QString trimmedSpacesAndTabs(const QString& text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace qm
