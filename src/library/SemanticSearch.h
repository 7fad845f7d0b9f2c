// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGDocument.h"
#include "library/AssistantRAGRetrieval.h"
#include "library/DeviceConditions.h"
#include "library/EmbeddingCache.h"
#include "library/IndexedChunkRef.h"
#include "library/IndexedDocument.h"
#include "library/IndexedLibraryPassages.h"
#include "library/LexicalPostings.h"
#include "library/LibrarySearchInput.h"
#include "library/LibraryVectors.h"
#include "library/RankedMatch.h"
#include "library/ScoredChunk.h"
#include "library/SearchVocabulary.h"
#include "platform/EmbeddingProvider.h"
#include "resources/LocalComputeCoordinator.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

// The search engine: ranks library items and retrieves cited passages by
// fusing a BM25 ranking with a ranking by sentence embeddings. Its state (the
// embedding cache and the warm index of cut documents) sits behind its own
// mutex, which is never held while waiting for the compute permit. All work
// runs on the calling (worker) thread and ends with CancellationError when the
// token stops; the permit is released before that error leaves.
class SemanticSearch {
public:
    struct Options {
        std::optional<QString> cacheFile;
        std::shared_ptr<const EmbeddingProvider> embeddings;
        DeviceConditions::Reader deviceConditions;
        // The library's passages embedded ahead (LibraryEmbeddingIndexer).
        // With them, library searches rank by meaning only the passages
        // embedded so far, and by words alone the rest, instead of
        // embedding every passage of the library for the search.
        std::shared_ptr<LibraryVectors> libraryVectors;
    };

    // The most of a query the model is given, in UTF-16 code units: a model
    // reads no more than a passage's worth, and a pasted book must not
    // reach it whole.
    static constexpr qsizetype maximumEmbeddedQuery = 2200;

    // Without embeddings the meaning ranking is always empty; without a device
    // reader the conditions count as nominal.
    SemanticSearch(Options options, LocalComputeCoordinator& coordinator);

    // "semantic-search-v3.plist" in the application data folder, and the earlier file.
    static QString defaultCacheFile();
    static QString earlierCacheFile();

    // Passage retrieval: at most `maximumMatches` (1...8) passages, at most
    // `maximumPerDocument` (1...3) per document, within `characterBudget`
    // (18,000...24,000) characters.
    AssistantRAGRetrieval retrieveChunks(const QString& query, const std::vector<AssistantRAGDocument>& documents,
                                         int maximumMatches, int maximumPerDocument, int characterBudget,
                                         std::stop_token token = {});

    // Library search: the best passage of at most 8 items, best first; none when
    // the query is shorter than two characters, there are no items, or the
    // retrieval was cancelled. A repeated item id keeps its first item.
    std::optional<std::vector<RankedMatch>> rankedMatches(const QString& query,
                                                          const std::vector<LibrarySearchInput>& items,
                                                          std::stop_token token = {});
    std::optional<std::vector<QUuid>> search(const QString& query, const std::vector<LibrarySearchInput>& items,
                                             std::stop_token token = {});
    // The same over library items, each searched by its text and source name.
    std::optional<std::vector<RankedMatch>> rankedMatches(const QString& query, const std::vector<HistoryItem>& items,
                                                          std::stop_token token = {});
    std::optional<std::vector<QUuid>> search(const QString& query, const std::vector<HistoryItem>& items,
                                             std::stop_token token = {});

    // The library search over the library index at `indexFile`, which the
    // library store keeps in step with its items: the matches of
    // rankedMatches over the items' texts, computed from the index's
    // postings and, for the ranking by meaning, the passages and texts it
    // keeps, so that no text is cut. The texts are searched instead when the
    // index cannot answer exactly: it is missing or unreadable, or holds an
    // item otherwise.
    std::optional<std::vector<RankedMatch>> rankedMatches(const QString& query,
                                                          const std::vector<LibrarySearchInput>& items,
                                                          const QString& indexFile, std::stop_token token = {});
    std::optional<std::vector<QUuid>> search(const QString& query, const std::vector<LibrarySearchInput>& items,
                                             const QString& indexFile, std::stop_token token = {});
    // The library search while the library index is still being filled: the
    // search over the items the index holds so far and as many of the others,
    // in their order, as a bounded read of their texts reaches (cut and
    // counted here as the index would), ranked together. `itemsLeftOut` is
    // the number of items that took no part: the answer is then incomplete.
    // None when the query is too short, there are no items, or the index
    // cannot be read.
    struct IncompleteMatches {
        std::vector<RankedMatch> matches;
        std::size_t itemsLeftOut = 0;
    };
    std::optional<IncompleteMatches> matchesWhileIndexing(const QString& query,
                                                          const std::vector<LibrarySearchInput>& items,
                                                          const QString& indexFile, std::stop_token token = {});
    // How many library searches the index answered; for tests.
    std::uint64_t indexedSearches() const { return m_indexedSearches.load(); }
    // How many tokens' postings the library searches read from the index
    // since its connection was opened; for tests.
    std::uint64_t postingListsRead();

    // The best cosine similarity of each chunk that could be embedded, in input order.
    std::vector<ScoredChunk> denseScores(const QString& query, const std::vector<AssistantRAGChunk>& chunks,
                                         std::stop_token token = {});

    // At most two languages: the recognised one, then Russian for Cyrillic and
    // English for Latin letters; English alone when nothing else applies.
    QStringList queryLanguages(const QString& text) const;
    // The display name (trimmed) and ". " before the chunk text, or the text alone.
    static QString embedText(const AssistantRAGChunk& chunk);

    void loadCacheIfNeeded();
    void trimCache(int maximumEntries, bool persist);
    void saveCacheIfDirty();

    // Observers for tests and the benchmark.
    qsizetype cacheSize() const;
    bool cacheIsDirty() const;
    QStringList cacheOrder() const;
    std::optional<std::vector<double>> cachedVector(const QString& key) const;
    void storeCachedVector(const QString& key, std::vector<double> vector);
    // Whether cut documents are kept between calls (on by default).
    void setWarmIndexEnabled(bool enabled);
    qsizetype warmDocumentCount() const;
    // How many documents have been cut, each under its own permit.
    std::uint64_t documentsCut() const { return m_documentsCut.load(); }
    qint64 warmIndexMemoryBytes() const;

private:
    struct DenseRuntime {
        QString language;
        std::vector<double> queryVector;
        MeaningThresholds thresholds; // the language's model's
    };
    using ChunkRef = IndexedChunkRef;
    using ChunkSource = std::function<AssistantRAGChunk(std::size_t)>;

    std::vector<DenseRuntime> denseRuntimes(const QString& query, std::stop_token token);
    // The thresholds retrieval holds meaning scores from these runtimes to: the
    // most lenient of their models', since a score is the best of them all.
    static MeaningThresholds meaningThresholds(const std::vector<DenseRuntime>& runtimes);
    // (position, best similarity) of each chunk that got a vector, in input order.
    std::vector<std::pair<std::size_t, double>> scoreChunks(const std::vector<DenseRuntime>& runtimes,
                                                            std::size_t count, const ChunkSource& chunkAt,
                                                            std::stop_token token);
    std::optional<double> bestSimilarity(const std::vector<DenseRuntime>& runtimes, const QString& embed);
    std::optional<std::vector<double>> chunkVector(const QString& language, const QString& embed);
    // The best similarity of each passage embedded ahead, over the query's
    // languages; nothing is embedded here.
    std::vector<std::pair<std::size_t, double>> storedDenseScores(
        const std::vector<DenseRuntime>& runtimes, std::size_t count,
        const std::function<LibraryVectors::PassageName(std::size_t)>& nameAt, std::stop_token token) const;
    // The meaning scores of `chunks` (from the library's vectors when
    // `fromLibraryVectors`) and, in `thresholds`, what they are held to; none
    // while the device discourages heavy work.
    std::vector<std::pair<std::size_t, double>> denseChunkScores(const QString& query,
                                                                 const std::vector<ChunkRef>& chunks,
                                                                 bool fromLibraryVectors, MeaningThresholds& thresholds,
                                                                 std::stop_token token);
    // retrieveChunks, taking the meaning scores of library items' passages
    // from the library's vectors when `fromLibraryVectors`.
    AssistantRAGRetrieval retrieve(const QString& query, const std::vector<AssistantRAGDocument>& documents,
                                   int maximumMatches, int maximumPerDocument, int characterBudget,
                                   bool fromLibraryVectors, std::stop_token token);
    void setAsideDamagedCache(const QString& path);

    // The documents cut or served warm, in order; `sourcesRepeat` tells whether
    // two of them share a source id.
    std::vector<std::shared_ptr<const IndexedDocument>> indexDocuments(
        const std::vector<AssistantRAGDocument>& documents, bool& sourcesRepeat, std::stop_token token);
    // The kept document for `document` when its source id, display name and text
    // are unchanged (the text compared by object, else by `digest`).
    static std::shared_ptr<const IndexedDocument> warmDocument(
        const QHash<QString, std::shared_ptr<const IndexedDocument>>& warm, const AssistantRAGDocument& document,
        const QByteArray& digest);
    static std::shared_ptr<const IndexedDocument> warmDocument(const std::shared_ptr<const IndexedDocument>& entry,
                                                               const AssistantRAGDocument& document,
                                                               const QByteArray& digest);
    std::vector<double> lexicalScores(const QString& query, const std::vector<ChunkRef>& chunks,
                                      std::stop_token token);
    std::vector<double> indexedLexicalScores(const QString& query, const LexicalPostings& postings,
                                             std::stop_token token);
    // The inverted index over exactly `documents`, built (under the permit) when
    // the warm documents changed; none when documents are not kept warm.
    std::shared_ptr<const LexicalPostings> postingsFor(
        const std::vector<std::shared_ptr<const IndexedDocument>>& documents, std::stop_token token);
    DeviceConditions deviceConditions() const;
    // A library item's id in upper-case text and its "src" identifier,
    // remembered per item id.
    std::pair<QString, QString> libraryIdentifiers(const QUuid& itemId);
    std::optional<std::vector<std::pair<std::size_t, double>>> indexedDenseScores(const std::vector<DenseRuntime>& runtimes,
        LibraryIndex& index, const IndexedLibraryPassages& passages, std::stop_token token);
    // None when the index cannot answer exactly for these items. With
    // `leftOut`, it answers for those it holds and a bounded scan of the
    // others, and the number of items neither reached goes there.
    std::optional<std::vector<RankedMatch>> indexedMatches(const QString& trimmed,
                                                           const std::vector<LibrarySearchInput>& items,
                                                           const QString& indexFile, std::stop_token token,
                                                           std::size_t* leftOut = nullptr);
    struct IndexedLexical;
    // The library index at `indexFile`, opened again when it is another file
    // than the one read last; none when it cannot be opened. Under m_indexMutex.
    LibraryIndex* indexToRead(const QString& indexFile);
    // The lexical scores of the items' passages at the index's `version`,
    // under the background permit; with `leftOut`, as indexedMatches says.
    IndexedLexical indexedLexicalRanking(LibraryIndex& index, const QString& trimmed, const QSet<QString>& queryTermSet,
                                         const std::vector<LibrarySearchInput>& items, qint64 version, bool withMeaning,
                                         std::size_t* leftOut, std::stop_token token);
    // The meaning scores of every passage: none to give without runtimes (an
    // empty list), none at all when a text cannot be read.
    std::optional<std::vector<std::pair<std::size_t, double>>> passageMeaningScores(
        const std::vector<DenseRuntime>& runtimes, LibraryIndex& index, const IndexedLibraryPassages& passages,
        std::stop_token token);
    // The matches the evidence rules take, walking the candidates best first;
    // none when a passage's text or postings cannot be read.
    std::optional<std::vector<RankedMatch>> takenIndexedMatches(const QString& trimmed,
        const QSet<QString>& queryTermSet, const std::vector<DenseRuntime>& runtimes, LibraryIndex& index,
        const IndexedLibraryPassages& passages, IndexedLexical& lexical,
        std::vector<std::pair<std::size_t, double>> lexicalScored,
        const std::vector<std::pair<std::size_t, double>>& dense, std::stop_token token);

    LocalComputeCoordinator& m_coordinator;
    std::shared_ptr<const EmbeddingProvider> m_embeddings;
    std::shared_ptr<LibraryVectors> m_libraryVectors;
    DeviceConditions::Reader m_deviceConditions;
    SearchVocabulary m_vocabulary;
    std::atomic<std::uint64_t> m_documentsCut = 0;
    std::atomic<std::uint64_t> m_indexedSearches = 0;

    std::mutex m_loadMutex; // one cache load at a time; taken before m_mutex
    std::mutex m_saveMutex; // one cache save at a time; taken before m_mutex
    mutable std::mutex m_mutex;
    EmbeddingCache m_cache;
    QHash<QString, std::shared_ptr<const IndexedDocument>> m_warmIndex;
    std::shared_ptr<const LexicalPostings> m_postings;
    QHash<QUuid, std::pair<QString, QString>> m_librarySourceIds;
    bool m_warmIndexEnabled = true;

    // The library index as the last indexed search read it: its connection,
    // and the passages of the items searched while the index is unchanged.
    struct IndexReading {
        QString file;
        quint64 inode = 0;
        quint64 device = 0;
        std::unique_ptr<LibraryIndex> index;
        qint64 dataVersion = -1;
        std::vector<IndexedLibraryPassages::Item> items;
        std::optional<IndexedLibraryPassages> passages;
    };
    struct ForgetOnFailure;
    std::mutex m_indexMutex; // one indexed search at a time; taken before m_mutex
    IndexReading m_indexReading;
};

} // namespace qm
