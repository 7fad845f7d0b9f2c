// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SemanticSearch.h"

#include "core/AppFolders.h"
#include "library/EmbeddingCacheFile.h"
#include "platform/NoEmbeddingProvider.h"

#include "base/UnreadableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace qm {
namespace {

// Keeps the search engine's embedding cache in step with its file, manages the warm index, and
// picks the languages and text that are embedded. m_mutex guards the state in memory and is held
// only for short steps. A load or save first takes its own mutex, then takes m_mutex to fetch what
// it needs, releases it for the file work, and takes it again to record the result.
Q_LOGGING_CATEGORY(lcSearch, "quillmarsh.library.search")

const QString currentCacheName = QStringLiteral("semantic-search-v3.plist");
const QString earlierCacheName = QStringLiteral("semantic-search-v2.plist");

// The range spans the Cyrillic and Cyrillic Supplement blocks, so Ukrainian or Bulgarian letters
// count as well as Russian ones. It lies below the surrogates, so looking at single code units is
// enough.
bool containsCyrillic(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x052F)
            return true;
    }
    return false;
}

bool containsLatinLetter(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
            return true;
    }
    return false;
}

} // namespace

// A null provider is replaced here, which lets the other methods call m_embeddings without a
// check. The coordinator is kept by reference and must outlive this object. The cache path is
// compared as text, so another spelling of the default path gets no earlier file.
SemanticSearch::SemanticSearch(Options options, LocalComputeCoordinator& coordinator)
    : m_coordinator(coordinator)
    , m_embeddings(options.embeddings ? std::move(options.embeddings) : std::make_shared<NoEmbeddingProvider>())
    , m_libraryVectors(std::move(options.libraryVectors))
    , m_deviceConditions(std::move(options.deviceConditions))
    // Only the default cache falls back to the earlier file: a cache placed
    // elsewhere has no history to inherit.
    , m_cache(options.cacheFile,
              options.cacheFile && *options.cacheFile == defaultCacheFile() ? std::optional(earlierCacheFile())
                                                                            : std::nullopt)
{
}

QString SemanticSearch::defaultCacheFile()
{
    return QDir(appDataFolder(currentCacheName)).filePath(currentCacheName);
}

QString SemanticSearch::earlierCacheFile()
{
    return QDir(appDataFolder(earlierCacheName)).filePath(earlierCacheName);
}

QStringList SemanticSearch::queryLanguages(const QString& text) const
{
    QStringList languages;
    if (const auto dominant = m_embeddings->dominantLanguage(text))
        languages.append(*dominant);
    if (containsCyrillic(text) && !languages.contains(QStringLiteral("ru")))
        languages.append(QStringLiteral("ru"));
    if (containsLatinLetter(text) && !languages.contains(QStringLiteral("en")))
        languages.append(QStringLiteral("en"));
    if (languages.isEmpty())
        languages.append(QStringLiteral("en"));
    // The order of the steps above decides what is dropped: a text recognised as "de" that holds
    // both Cyrillic and Latin letters collects de, ru, en and keeps de, ru. A text of digits alone
    // with no recognised language gets en.
    return languages.mid(0, 2);
}

QString SemanticSearch::embedText(const AssistantRAGChunk& chunk)
{
    const QString name = chunk.source.displayName.trimmed();
    return name.isEmpty() ? chunk.text : name + QStringLiteral(". ") + chunk.text;
}

DeviceConditions SemanticSearch::deviceConditions() const
{
    return m_deviceConditions ? m_deviceConditions() : DeviceConditions{};
}

// Files are read and written without the state lock, so other calls keep using
// the cache meanwhile; loads and saves are each serialised by their own lock.
void SemanticSearch::loadCacheIfNeeded()
{
    // Held for the whole load, so a second caller waits for the first to finish instead of going
    // on while the files are still being read.
    const std::lock_guard loading(m_loadMutex);
    std::vector<std::pair<QString, bool>> candidates;
    {
        const std::lock_guard guard(m_mutex);
        candidates = m_cache.beginLoad();
    }
    // The first file that installs ends the load. A current file that reads well but is refused by
    // install is set aside like an unreadable one, and the loop goes on to the next candidate.
    for (const auto& [path, isCurrentFile] : candidates) {
        auto file = EmbeddingCacheFile::read(path);
        if (file) {
            const std::lock_guard guard(m_mutex);
            if (m_cache.install(std::move(*file), isCurrentFile))
                return;
        }
        // The earlier file is only ever read.
        if (isCurrentFile)
            setAsideDamagedCache(path);
    }
}

// A cache file that is there but cannot be used would be overwritten by the
// next save: it is moved aside instead, so what it holds can still be looked
// at, and the cache starts empty.
void SemanticSearch::setAsideDamagedCache(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // tested too. A path with nothing there returns without a warning.
    if (!info.exists() && !info.isSymLink())
        return;
    const QString aside = setAsideUnreadableFile(path, QDateTime::currentDateTimeUtc());
    qCWarning(lcSearch).noquote() << "The search cache" << path << "could not be read and was set aside as"
                                  << (aside.isEmpty() ? QStringLiteral("(it could not be moved)") : aside);
}

void SemanticSearch::trimCache(int maximumEntries, bool persist)
{
    bool changed = false;
    {
        const std::lock_guard guard(m_mutex);
        changed = m_cache.trim(maximumEntries, false);
    }
    // Saving waits until the block above has released m_mutex: saveCacheIfDirty locks it again,
    // which would deadlock, and m_saveMutex has to be taken first. Without persist the change
    // stays in memory until a later save.
    if (changed && persist)
        saveCacheIfDirty();
}

void SemanticSearch::saveCacheIfDirty()
{
    const std::lock_guard saving(m_saveMutex);
    std::optional<EmbeddingCache::Snapshot> snapshot;
    {
        const std::lock_guard guard(m_mutex);
        snapshot = m_cache.snapshotToSave();
    }
    // A failed write returns before markSaved, so the cache is not told that this snapshot reached
    // the disk.
    if (!snapshot || !EmbeddingCache::write(*snapshot))
        return;
    const std::lock_guard guard(m_mutex);
    // The cache may have changed while the file was written without m_mutex, so the generation
    // says which state was saved.
    m_cache.markSaved(snapshot->generation);
}

qsizetype SemanticSearch::cacheSize() const
{
    const std::lock_guard guard(m_mutex);
    return m_cache.size();
}

bool SemanticSearch::cacheIsDirty() const
{
    const std::lock_guard guard(m_mutex);
    return m_cache.isDirty();
}

QStringList SemanticSearch::cacheOrder() const
{
    const std::lock_guard guard(m_mutex);
    return m_cache.order();
}

std::optional<std::vector<double>> SemanticSearch::cachedVector(const QString& key) const
{
    const std::lock_guard guard(m_mutex);
    const std::vector<double>* vector = m_cache.find(key);
    // The vector is copied under the lock, because the pointer leads into the cache, which another
    // thread may change once the lock is released.
    return vector ? std::optional(*vector) : std::nullopt;
}

void SemanticSearch::storeCachedVector(const QString& key, std::vector<double> vector)
{
    const std::lock_guard guard(m_mutex);
    m_cache.store(key, std::move(vector));
}

void SemanticSearch::setWarmIndexEnabled(bool enabled)
{
    const std::lock_guard guard(m_mutex);
    m_warmIndexEnabled = enabled;
    // Documents and postings are dropped together, as the postings are built over those documents.
    // A search that still holds shared pointers to them can finish with them. The vocabulary keeps
    // its numbers.
    if (!enabled) {
        m_warmIndex.clear();
        m_postings.reset();
    }
}

qsizetype SemanticSearch::warmDocumentCount() const
{
    const std::lock_guard guard(m_mutex);
    return m_warmIndex.size();
}

qint64 SemanticSearch::warmIndexMemoryBytes() const
{
    // Read before m_mutex is taken, so the vocabulary's own lock is not nested inside it here. The
    // total is an estimate.
    qint64 bytes = m_vocabulary.memoryBytes();
    const std::lock_guard guard(m_mutex);
    if (m_postings)
        bytes += m_postings->memoryBytes();
    for (const auto& document : m_warmIndex) {
        bytes += static_cast<qint64>(sizeof(IndexedDocument)) + document->textDigest.size();
        bytes += static_cast<qint64>(document->titleCounts.capacity() * sizeof(std::pair<int, int>));
        for (const IndexedChunk& chunk : document->chunks) {
            // Two bytes for each UTF-16 unit of the id plus a flat 32: an id of 36 units adds 104
            // bytes to the size of the struct.
            bytes += static_cast<qint64>(sizeof(IndexedChunk)) + chunk.id.size() * 2 + 32;
            bytes += static_cast<qint64>(chunk.tokenCounts.capacity() * sizeof(std::pair<int, int>));
            bytes += static_cast<qint64>(chunk.significantTerms.capacity() * sizeof(int));
        }
    }
    return bytes;
}

} // namespace qm
