// SPDX-License-Identifier: GPL-3.0-or-later
// Library search from the library index: the lexical ranking and the evidence
// rules over the postings the index keeps, so that no item text is cut or
// counted for a query; only the texts of the passages returned are read.
#include "base/text/Graphemes.h"
#include "library/SemanticSearch.h"

#include "base/CancellationError.h"
#include "library/BackgroundPermit.h"
#include "library/IndexedLibraryPassages.h"
#include "library/LexicalScoring.h"
#include "library/LibrarySource.h"
#include "library/internal/LibrarySearchLimits.h"
#include "library/internal/PassageSupport.h"
#include "library/PassageSelection.h"
#include "library/RetrievalCandidates.h"
#include "library/SearchText.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <deque>

namespace qm {
namespace {

// Ends the read of the index however the search leaves.
class Reading {
public:
    explicit Reading(LibraryIndex& index)
        : m_index(index)
        , m_begun(index.beginReading())
    {
    }
    ~Reading()
    {
        if (m_begun)
            m_index.endReading();
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    bool begun() const { return m_begun; }

private:
    LibraryIndex& m_index;
    bool m_begun;
};

// The items searched, each once, in their order: a repeated id keeps its first item.
std::vector<IndexedLibraryPassages::Item> distinctItems(const std::vector<LibrarySearchInput>& items)
{
    std::vector<IndexedLibraryPassages::Item> distinct;
    distinct.reserve(items.size());
    QSet<QUuid> seen;
    seen.reserve(static_cast<qsizetype>(items.size()));
    for (const LibrarySearchInput& item : items) {
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        distinct.push_back({item.id, item.title});
    }
    return distinct;
}

// Whether two titles are the same text; mostly they are one shared string,
// which needs no comparison of its characters.
bool sameTitle(const QString& kept, const QString& given)
{
    return (kept.constData() == given.constData() && kept.size() == given.size()) || kept == given;
}

// Whether the items are these distinct ones: a caller mostly passes the same
// list again, so this runs for every query over every item, and compares the
// ids' bytes at once.
bool sameItems(const std::vector<IndexedLibraryPassages::Item>& distinct, const std::vector<LibrarySearchInput>& items)
{
    static_assert(sizeof(QUuid) == 16);
    return distinct.size() == items.size()
        && std::equal(distinct.begin(), distinct.end(), items.begin(), [](const auto& kept, const auto& item) {
               return std::memcmp(&kept.id, &item.id, sizeof(QUuid)) == 0 && sameTitle(kept.title, item.title);
           });
}

// The passages of the items the index holds so far, and of as many of the
// others, in their order, as the scan's budget of characters reads; the
// number of items neither reached goes to `leftOut`.
std::optional<IndexedLibraryPassages> passagesWhileIndexing(LibraryIndex& index,
    const std::vector<LibrarySearchInput>& items, std::size_t& leftOut, std::stop_token token)
{
    std::vector<IndexedLibraryPassages::Item> distinct;
    std::vector<const LibrarySearchInput*> inputs;
    QSet<QUuid> seen;
    for (const LibrarySearchInput& item : items) {
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        distinct.push_back({item.id, item.title});
        inputs.push_back(&item);
    }
    std::vector<std::size_t> missing;
    std::optional<IndexedLibraryPassages> passages = IndexedLibraryPassages::of(index, distinct, &missing);
    if (!passages)
        return std::nullopt;
    long long read = 0;
    std::size_t scanned = 0;
    for (const std::size_t position : missing) {
        if (read >= library::libraryScanCharactersWhileIndexing)
            break;
        throwIfCancelled(token);
        const QString text = inputs[position]->wholeText();
        read += text.size();
        passages->addScanned(distinct[position], text);
        ++scanned;
    }
    leftOut = missing.size() - scanned;
    return passages;
}

// The passages that hold a query token, with their scores: a rare token's
// are a few of the library's hundred thousand. Those known to hold no query
// term keep their places, so that each match's rank is the one ranking the
// texts gives it, and are passed over in the walk; the flag tells whether
// one may hold a term.
std::pair<std::vector<std::pair<std::size_t, double>>, bool> lexicallyScored(
    const std::vector<std::size_t>& scoredPassages, const std::vector<double>& lexical,
    const std::optional<library::PassageSupport>& supported)
{
    bool anySupported = false;
    std::vector<std::pair<std::size_t, double>> scored;
    scored.reserve(scoredPassages.size());
    for (const std::size_t position : scoredPassages) {
        if (lexical[position] > 0) {
            scored.emplace_back(position, lexical[position]);
            anySupported = anySupported || !supported || supported->mayHold(position);
        }
    }
    return {std::move(scored), anySupported};
}

// The passages the selection looks at, made as cut documents are: each
// item's source once, and each passage numbered with the query terms its
// words and its item's title hold. An item's text is read from the index
// once, unless the scan already holds it.
class PassageRefs {
public:
    using Identifiers = std::function<std::pair<QString, QString>(const QUuid&)>;

    PassageRefs(LibraryIndex& index, const IndexedLibraryPassages& passages, const SearchVocabulary& vocabulary,
                const QSet<QString>& queryTermSet, Identifiers identifiers)
        : m_index(index)
        , m_passages(passages)
        , m_vocabulary(vocabulary)
        , m_queryTermSet(queryTermSet)
        , m_identifiers(std::move(identifiers))
    {
    }

    // The text of `kept`; none when the index cannot give it.
    const QString* textOf(const LibraryIndex::Document& kept)
    {
        if (const QString* scanned = m_passages.scannedText(kept.key))
            return scanned;
        auto found = m_texts.find(kept.key);
        if (found == m_texts.end()) {
            auto text = m_index.textOfDocument(kept.key);
            if (!text)
                return nullptr;
            found = m_texts.insert(kept.key, std::move(*text));
        }
        return &*found;
    }

    // The passage at `position`; none when its item's text cannot be read.
    std::optional<IndexedChunkRef> refOf(std::size_t position)
    {
        const LibraryIndex::Document& kept = m_passages.documentOf(position);
        const IndexedDocument*& document = m_documentOf[kept.key];
        if (!document) {
            IndexedDocument& made = m_documents.emplace_back();
            made.document.source = librarySource(kept.item, m_identifiers(kept.item), kept.title);
            document = &made;
        }
        const library::ItemPassage& passage = m_passages.passage(position);
        IndexedChunk& chunk = m_chunks.emplace_back();
        chunk.id = passage.chunkId;
        chunk.location = {passage.index, passage.start, passage.end, std::nullopt, std::nullopt, std::nullopt};
        chunk.characterCount = passage.characters;
        chunk.tokenCount = passage.tokens;
        // Only the query's terms count, so only those the passage or its
        // title holds are numbered (a token is one word: one term at most).
        const QString* text = textOf(kept);
        if (!text)
            return std::nullopt;
        for (const QString& word : tokenize(text->mid(passage.start, passage.end - passage.start)) + tokenize(kept.title)) {
            if (const std::optional<int> id = queryTermOf(word))
                chunk.significantTerms.push_back(*id);
        }
        std::sort(chunk.significantTerms.begin(), chunk.significantTerms.end());
        chunk.significantTerms.erase(std::unique(chunk.significantTerms.begin(), chunk.significantTerms.end()),
                                     chunk.significantTerms.end());
        return IndexedChunkRef{document, &chunk};
    }

private:
    // The number of the query term `word` is, if any: worked out once per
    // distinct word of the passages looked at, which repeat their common
    // words hundreds of times.
    std::optional<int> queryTermOf(const QString& word)
    {
        const auto known = m_queryTermOfWord.constFind(word);
        if (known != m_queryTermOfWord.constEnd())
            return *known;
        std::optional<int> id;
        const QSet<QString> term = queryTerms(word);
        if (!term.isEmpty() && m_queryTermSet.contains(*term.cbegin()))
            id = m_vocabulary.findSignificant(*term.cbegin());
        m_queryTermOfWord.insert(word, id);
        return id;
    }

    LibraryIndex& m_index;
    const IndexedLibraryPassages& m_passages;
    const SearchVocabulary& m_vocabulary;
    const QSet<QString>& m_queryTermSet;
    Identifiers m_identifiers;
    QHash<qint64, QString> m_texts;
    QHash<QString, std::optional<int>> m_queryTermOfWord;
    std::deque<IndexedDocument> m_documents;
    std::deque<IndexedChunk> m_chunks;
    QHash<qsizetype, const IndexedDocument*> m_documentOf;
};

// A passage's chunk id, which orders equal scores.
struct ChunkIdOf {
    const IndexedLibraryPassages& passages;
    const QString& operator()(std::size_t position) const { return passages.passage(position).chunkId; }
};
using Candidates = passageRanking::CandidateList<ChunkIdOf>;

// The candidates in the order the selection walks them: the lexical order,
// or with a ranking by meaning the two rankings fused.
Candidates candidatesOf(std::vector<std::pair<std::size_t, double>> lexicalScored,
                        const std::vector<std::pair<std::size_t, double>>& dense, std::size_t passageCount,
                        const ChunkIdOf& idOf)
{
    return dense.empty()
        ? Candidates(std::move(lexicalScored), idOf)
        : Candidates(passageRanking::fuse(passageRanking::rankingOf(std::move(lexicalScored), idOf),
                                          passageRanking::rankingOf(dense, idOf), passageCount, idOf),
                     idOf);
}

// A passage's meaning score, by its position; only with a ranking by
// meaning: without one every passage's is none.
class MeaningScoreOf {
public:
    MeaningScoreOf(const std::vector<std::pair<std::size_t, double>>& dense, std::size_t passageCount)
        : m_scores(dense.empty() ? 0 : passageCount)
    {
        for (const auto& [position, score] : dense)
            m_scores[position] = score;
    }
    std::optional<double> operator()(std::size_t position) const
    {
        return position < m_scores.size() ? m_scores[position] : std::nullopt;
    }

private:
    std::vector<std::optional<double>> m_scores;
};

} // namespace

// Declared before the read it outlives.
struct SemanticSearch::ForgetOnFailure {
    IndexReading& reading;
    const bool& failed;
    ~ForgetOnFailure()
    {
        if (failed)
            reading = {};
    }
};

// The lexical side of one indexed search: the scores of the passages that
// hold a query token and, without a ranking by meaning, the passages that may
// hold a significant query term; no scores when the index cannot give them.
struct SemanticSearch::IndexedLexical {
    std::optional<std::vector<double>> scores;
    std::vector<std::size_t> scoredPassages;
    std::optional<library::PassageSupport> supported;
    // While the index is filled its state changes with every batch: the
    // passages are read for this query alone.
    std::optional<IndexedLibraryPassages> whileIndexing;
};

std::optional<std::vector<RankedMatch>> SemanticSearch::rankedMatches(const QString& query,
                                                                      const std::vector<LibrarySearchInput>& items,
                                                                      const QString& indexFile, std::stop_token token)
{
    const QString trimmed = query.trimmed();
    if (graphemeCount(trimmed) < 2 || items.empty())
        return std::nullopt;
    if (!indexFile.isEmpty()) {
        try {
            if (auto matches = indexedMatches(trimmed, items, indexFile, token)) {
                ++m_indexedSearches;
                return matches;
            }
        } catch (...) {
            // Cancellation or any failure: the search did not run.
            return std::nullopt;
        }
    }
    return rankedMatches(query, items, token);
}

std::uint64_t SemanticSearch::postingListsRead()
{
    const std::lock_guard guard(m_indexMutex);
    return m_indexReading.index ? m_indexReading.index->postingListsRead() : 0;
}

std::optional<std::vector<QUuid>> SemanticSearch::search(const QString& query,
                                                         const std::vector<LibrarySearchInput>& items,
                                                         const QString& indexFile, std::stop_token token)
{
    const auto matches = rankedMatches(query, items, indexFile, token);
    return matches ? std::optional(rankedItemIds(*matches)) : std::nullopt;
}

std::optional<SemanticSearch::IncompleteMatches> SemanticSearch::matchesWhileIndexing(const QString& query,
    const std::vector<LibrarySearchInput>& items, const QString& indexFile, std::stop_token token)
{
    const QString trimmed = query.trimmed();
    if (graphemeCount(trimmed) < 2 || items.empty() || indexFile.isEmpty())
        return std::nullopt;
    try {
        IncompleteMatches incomplete;
        auto matches = indexedMatches(trimmed, items, indexFile, token, &incomplete.itemsLeftOut);
        if (!matches)
            return std::nullopt;
        incomplete.matches = std::move(*matches);
        return incomplete;
    } catch (...) {
        // Cancellation or any failure: the search did not run.
        return std::nullopt;
    }
}

std::optional<std::vector<RankedMatch>> SemanticSearch::indexedMatches(const QString& trimmed,
                                                                       const std::vector<LibrarySearchInput>& items,
                                                                       const QString& indexFile, std::stop_token token,
                                                                       std::size_t* leftOut)
{
    throwIfCancelled(token);
    // The ranking by meaning scores every passage, whose texts the index
    // gives one item at a time: nothing is cut.
    std::vector<DenseRuntime> runtimes;
    if (!deviceConditions().discouragesHeavyWork())
        runtimes = denseRuntimes(trimmed, token);
    const std::lock_guard guard(m_indexMutex);
    LibraryIndex* index = indexToRead(indexFile);
    if (!index)
        return std::nullopt;
    // A failed read forgets the connection, once the read has ended.
    bool failed = false;
    const ForgetOnFailure forget{m_indexReading, failed};
    const Reading read(*index);
    const qint64 version = index->dataVersion();
    if (!read.begun() || version < 0) {
        failed = true;
        return std::nullopt;
    }
    const QSet<QString> queryTermSet = queryTerms(trimmed);
    IndexedLexical lexical =
        indexedLexicalRanking(*index, trimmed, queryTermSet, items, version, !runtimes.empty(), leftOut, token);
    if (!lexical.scores) {
        failed = true;
        return std::nullopt;
    }
    const IndexedLibraryPassages& passages = leftOut ? *lexical.whileIndexing : *m_indexReading.passages;
    if (passages.passageCount() == 0)
        return std::vector<RankedMatch>{};

    // The evidence rules count the query's significant terms a passage
    // shares by their numbers in the vocabulary: the query's own are numbered
    // here, as cutting the items would have numbered those the items hold.
    m_vocabulary.significantIds(m_vocabulary.tokenIds(tokenize(trimmed)));
    auto [lexicalScored, anySupported] = lexicallyScored(lexical.scoredPassages, *lexical.scores, lexical.supported);
    if (runtimes.empty() && !anySupported)
        return std::vector<RankedMatch>{};
    const std::optional<std::vector<std::pair<std::size_t, double>>> dense =
        passageMeaningScores(runtimes, *index, passages, token);
    if (!dense) {
        failed = true;
        return std::nullopt;
    }
    std::optional<std::vector<RankedMatch>> matches = takenIndexedMatches(
        trimmed, queryTermSet, runtimes, *index, passages, lexical, std::move(lexicalScored), *dense, token);
    if (!matches) {
        failed = true;
        return std::nullopt;
    }
    if (!runtimes.empty()) {
        trimCache(EmbeddingCache::defaultMaximumEntries, false);
        saveCacheIfDirty();
    }
    return matches;
}

LibraryIndex* SemanticSearch::indexToRead(const QString& indexFile)
{
    IndexReading& reading = m_indexReading;
    const auto stamp = LibraryIndex::stampOf(indexFile);
    if (!stamp)
        return nullptr;
    // A database made again is another file: the connection goes with the old one.
    if (!reading.index || reading.file != indexFile || reading.inode != stamp->inode || reading.device != stamp->device) {
        reading = {};
        reading.index = LibraryIndex::openExisting(indexFile, false);
        if (!reading.index)
            return nullptr;
        reading.file = indexFile;
        reading.inode = stamp->inode;
        reading.device = stamp->device;
    }
    return reading.index.get();
}

SemanticSearch::IndexedLexical SemanticSearch::indexedLexicalRanking(LibraryIndex& index, const QString& trimmed,
    const QSet<QString>& queryTermSet, const std::vector<LibrarySearchInput>& items, qint64 version, bool withMeaning,
    std::size_t* leftOut, std::stop_token token)
{
    IndexedLexical lexical;
    IndexReading& reading = m_indexReading;
    // Without a ranking by meaning only the passages whose words give a
    // significant query term can be taken: known from the postings, so the
    // passages that hold the query's common words alone (a stop word beside
    // a word in no item) are never read.
    const QStringList queryTokens = bm25::queryTokens(trimmed);
    const auto findSupported = [&](const IndexedLibraryPassages& searched) {
        lexical.supported =
            library::PassageSupport::of(index, searched, queryTermSet, queryTokens, lexical.scoredPassages, token);
        if (!lexical.supported)
            lexical.scores.reset();
    };
    runWithBackgroundPermit(m_coordinator, token, [&] {
        if (leftOut) {
            lexical.whileIndexing = passagesWhileIndexing(index, items, *leftOut, token);
            if (lexical.whileIndexing)
                lexical.scores = lexical.whileIndexing->scores(index, queryTokens, token, &lexical.scoredPassages);
            if (lexical.scores && !withMeaning)
                findSupported(*lexical.whileIndexing);
            return;
        }
        if (!reading.passages || reading.dataVersion != version || !sameItems(reading.items, items)) {
            reading.items = distinctItems(items);
            reading.passages = IndexedLibraryPassages::of(index, reading.items);
            reading.dataVersion = version;
        }
        if (reading.passages)
            lexical.scores = reading.passages->scores(index, queryTokens, token, &lexical.scoredPassages);
        if (lexical.scores && !withMeaning && !lexical.scoredPassages.empty())
            findSupported(*reading.passages);
    });
    return lexical;
}

std::optional<std::vector<std::pair<std::size_t, double>>> SemanticSearch::passageMeaningScores(
    const std::vector<DenseRuntime>& runtimes, LibraryIndex& index, const IndexedLibraryPassages& passages,
    std::stop_token token)
{
    if (runtimes.empty())
        return std::vector<std::pair<std::size_t, double>>{};
    if (!m_libraryVectors)
        return indexedDenseScores(runtimes, index, passages, token);
    return storedDenseScores(runtimes, passages.passageCount(), [&passages](std::size_t position) {
        const LibraryIndex::Document& kept = passages.documentOf(position);
        return LibraryVectors::PassageName{kept.item, &kept.title, &passages.passage(position).chunkId};
    }, token);
}

std::optional<std::vector<RankedMatch>> SemanticSearch::takenIndexedMatches(const QString& trimmed,
    const QSet<QString>& queryTermSet, const std::vector<DenseRuntime>& runtimes, LibraryIndex& index,
    const IndexedLibraryPassages& passages, IndexedLexical& lexical,
    std::vector<std::pair<std::size_t, double>> lexicalScored, const std::vector<std::pair<std::size_t, double>>& dense,
    std::stop_token token)
{
    PassageRefs refs(index, passages, m_vocabulary, queryTermSet,
                     [this](const QUuid& item) { return libraryIdentifiers(item); });
    const ChunkIdOf idOf{passages};
    Candidates candidates = candidatesOf(std::move(lexicalScored), dense, passages.passageCount(), idOf);
    const MeaningScoreOf denseScoreOf(dense, passages.passageCount());
    std::optional<library::PassageSupport>& supported = lexical.supported;
    PassageSelection selection(trimmed, dense, library::libraryMatches, library::libraryPassagesPerItem,
                               library::libraryCharacterBudget, m_vocabulary, meaningThresholds(runtimes));
    std::vector<RankedMatch> matches;
    QHash<qint64, int> passagesTaken;
    for (std::size_t position = 0; position < candidates.size() && !selection.acceptsNothing(); ++position) {
        throwIfCancelled(token);
        const passageRanking::Candidate candidate = candidates.at(position);
        // An item that gave its passage already gives no other, nor does a passage
        // known to hold no query term: known without reading its text.
        if (passagesTaken.value(passages.documentOf(candidate.chunk).key) >= library::libraryPassagesPerItem
            || (supported && !supported->mayHold(candidate.chunk)))
            continue;
        const std::optional<IndexedChunkRef> ref = refs.refOf(candidate.chunk);
        if (!ref)
            return std::nullopt;
        if (!selection.accepts(*ref, (*lexical.scores)[candidate.chunk], denseScoreOf(candidate.chunk))) {
            // A passage read only to learn that it holds no query term.
            if (supported && ref->chunk->significantTerms.empty() && !supported->holds(candidate.chunk)
                && !supported->passedOver(index, passages, token))
                return std::nullopt;
            continue;
        }
        selection.take(*ref);
        ++passagesTaken[passages.documentOf(candidate.chunk).key];
        const LibraryIndex::Document& kept = passages.documentOf(candidate.chunk);
        const QString* text = refs.textOf(kept);
        const library::ItemPassage& passage = passages.passage(candidate.chunk);
        const QString passageText = text->mid(passage.start, passage.end - passage.start);
        matches.push_back({kept.item, candidate.score, passage.index,
                           makeSnippet(passageText, library::librarySnippetCharacters)});
        if (selection.isFull())
            break;
    }
    return matches;
}

// The meaning scores of every passage, as the retrieval scores the passages
// of cut items: the passages are visited in order, so only the text of the
// item being scored is held. None when a text cannot be read.
std::optional<std::vector<std::pair<std::size_t, double>>> SemanticSearch::indexedDenseScores(
    const std::vector<DenseRuntime>& runtimes, LibraryIndex& index, const IndexedLibraryPassages& passages,
    std::stop_token token)
{
    qint64 heldKey = -1;
    QString held;
    AssistantRAGSource source;
    bool unreadable = false;
    auto scored = scoreChunks(runtimes, passages.passageCount(), [&](std::size_t position) {
        const LibraryIndex::Document& kept = passages.documentOf(position);
        if (kept.key != heldKey && !unreadable) {
            const QString* scanned = passages.scannedText(kept.key);
            auto text = scanned ? std::optional(*scanned) : index.textOfDocument(kept.key);
            unreadable = !text;
            held = text ? std::move(*text) : QString();
            heldKey = kept.key;
            source = librarySource(kept.item, libraryIdentifiers(kept.item), kept.title);
        }
        const library::ItemPassage& passage = passages.passage(position);
        return AssistantRAGChunk{passage.chunkId, source, held.mid(passage.start, passage.end - passage.start),
            {passage.index, passage.start, passage.end, std::nullopt, std::nullopt, std::nullopt}, std::nullopt};
    }, token);
    if (unreadable)
        return std::nullopt;
    return scored;
}

} // namespace qm
