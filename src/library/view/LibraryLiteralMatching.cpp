// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryLiteralMatching.h"

#include "library/HistoryItemFile.h"
#include "library/LibraryIndex.h"
#include "library/LiteralCandidates.h"
#include "library/internal/FoldedGrams.h"

#include <QHash>

namespace qm {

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
constexpr std::size_t titlesAhead = 8;
// How many snaps are walked between two looks at whether to stop.
constexpr std::size_t stopLooks = 256;

} // namespace

namespace {

// The items of one library folder whose texts are read by record file.
struct WaitingInFolder {
    QString directory;
    std::vector<QUuid> ids;
};

} // namespace

QSet<QUuid> literalMatches(const std::vector<LibrarySearchSnap>& snaps, const QString& query,
    LiteralCandidates& candidates, const QString& indexFile, const std::function<bool()>& stopped,
    const std::function<void(const QUuid& id, const QString& text)>& matchedText, const std::vector<bool>* named)
{
    QSet<QUuid> found;
    if (named && named->size() != snaps.size())
        named = nullptr; // not of these snaps: each is compared
    // Composed once for the titles and folders of every snap.
    const QString composed = library::composedForMatching(query);
    // Those whose text is at hand, or whose title or folder holds the query,
    // are settled here; the others wait for their texts by record file,
    // named by their ids only where a text is read from one. The snaps
    // mostly share one library folder.
    std::vector<WaitingInFolder> waiting;
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        if (i % stopLooks == 0 && stopped())
            return found;
        // Each title lies apart in memory, and reading it is most of the
        // cost of a snap: those a few snaps ahead are asked for now, so that
        // their reads overlap.
        if (!named && i + titlesAhead < snaps.size())
            __builtin_prefetch(snaps[i + titlesAhead].title.constData());
        const LibrarySearchSnap& snap = snaps[i];
        const bool titled = named ? (*named)[i]
                                  : library::holdsComposed(snap.title, composed) || library::holdsComposed(snap.folder, composed);
        if (titled)
            found.insert(snap.id);
        if (!snap.recordDirectory.isEmpty()) {
            // The snaps share one folder's text: its bytes are compared only when another.
            const auto inFolder = [&snap](const WaitingInFolder& folder) {
                return folder.directory.constData() == snap.recordDirectory.constData()
                    || folder.directory == snap.recordDirectory;
            };
            if (waiting.empty() || !inFolder(waiting.back())) {
                waiting.push_back({snap.recordDirectory, {}});
                waiting.back().ids.reserve(snaps.size() - i);
            }
            if (!titled || matchedText)
                waiting.back().ids.push_back(snap.id);
        } else if (!titled && library::holdsComposed(snap.text, composed)) {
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
    for (WaitingInFolder& folder : waiting) {
        if (folder.ids.empty() || stopped())
            continue;
        // The index gives the texts many times faster than the files, and
        // only those that may hold the query.
        if (!indexFile.isEmpty()) {
            candidates.read(indexFile, folder.directory, query, folder.ids,
                matchedText ? textsForSnippets : 0, [&](const QUuid& id, const QString* text) {
                    found.insert(id);
                    if (matchedText && text)
                        matchedText(id, *text);
                    return !stopped();
                });
        }
        const QDir directory(folder.directory);
        for (auto wanted = folder.ids.cbegin(); wanted != folder.ids.cend() && !stopped(); ++wanted) {
            if (matchedText || !found.contains(*wanted))
                matches(*wanted, textOfRecord(historyfile::filePath(directory, *wanted)));
        }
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
