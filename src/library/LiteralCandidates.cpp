// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LiteralCandidates.h"

#include "library/internal/FoldedGrams.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace qm {

namespace {

// A folded text is some 18 KiB read from the index page by page: the
// thousands a broad query compares are shared among threads, each reading
// through a connection of its own. A thread is worth it from a few dozen
// texts on; few threads, since the machine has other work.
constexpr std::size_t documentsPerReader = 32;
constexpr std::size_t mostReaders = 4;

bool holdsNeedle(QByteArrayView folded, const QByteArray& needle)
{
    // An empty folded text comes as a null view, and memmem takes no null
    // pointer: a text shorter than the needle cannot hold it.
    if (needle.isEmpty())
        return true;
    if (folded.size() < needle.size())
        return false;
    return memmem(folded.data(), std::size_t(folded.size()), needle.constData(), std::size_t(needle.size()))
        != nullptr;
}

// One thread's share of the documents to compare, in the keys' order, and
// what its reader settled of each.
struct Share {
    enum class Verdict : char { unread, lacks, holds };
    std::vector<qint64> documents;
    std::vector<Verdict> verdicts;
    bool read = false; // whether its reader could read the index's state
};

std::size_t readersFor(std::size_t documents)
{
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    std::size_t most = std::min(mostReaders, cores);
    return std::clamp<std::size_t>(documents / documentsPerReader, 1, std::max<std::size_t>(most, 1));
}

// On a thread of its own: compares the share's folded texts through
// `reader`, which reads the state the caller's connection holds locked, or
// nothing when a writer is committing (the caller then compares them).
void settle(LibraryIndex& reader, Share& share, const QByteArray& needle, const std::atomic<bool>& stop)
{
    share.verdicts.assign(share.documents.size(), Share::Verdict::unread);
    if (!reader.beginLockedReading(false))
        return;
    share.read = true;
    std::size_t next = 0;
    reader.eachFoldedText(share.documents, [&](qint64 document, QByteArrayView folded) {
        // The keys come in the share's order; one the index lacks is passed over.
        while (share.documents[next] != document)
            ++next;
        share.verdicts[next++] = holdsNeedle(folded, needle) ? Share::Verdict::holds : Share::Verdict::lacks;
        return !stop.load(std::memory_order_relaxed);
    });
    reader.endReading();
}

} // namespace

LiteralCandidates& LiteralCandidates::shared()
{
    static LiteralCandidates candidates;
    return candidates;
}

qint64 LiteralCandidates::memoryBytes() const
{
    const std::lock_guard guard(m_mutex);
    return m_bytes;
}

qint64 LiteralCandidates::documentListsRead() const
{
    const std::lock_guard guard(m_mutex);
    return m_documentListsRead;
}

qint64 LiteralCandidates::lastPassed() const
{
    const std::lock_guard guard(m_mutex);
    return m_lastPassed;
}

// A database made again is another file: the connection and what was read
// through it go with the old one.
bool LiteralCandidates::openFor(const QString& indexFile)
{
    const auto stamp = LibraryIndex::stampOf(indexFile);
    if (!stamp)
        return false;
    if (m_index && m_file == indexFile && m_inode == stamp->inode && m_device == stamp->device)
        return true;
    m_documents.clear();
    m_bytes = 0;
    m_dataVersion = -1;
    m_readers.clear();
    m_index = LibraryIndex::openExisting(indexFile, false);
    m_file = indexFile;
    m_inode = stamp->inode;
    m_device = stamp->device;
    return m_index != nullptr;
}

// The documents change with the index: after a change their record files are
// read again (a document's key can return for another text once the last one
// is forgotten).
bool LiteralCandidates::loadDocuments()
{
    const qint64 version = m_index->dataVersion();
    if (version < 0)
        return false;
    if (version == m_dataVersion)
        return true;
    m_dataVersion = -1;
    m_documents.clear();
    m_bytes = 0;
    std::optional<QHash<QString, qint64>> documents = m_index->documentKeys();
    if (!documents)
        return false;
    m_documents = std::move(*documents);
    ++m_documentListsRead;
    for (auto document = m_documents.cbegin(); document != m_documents.cend(); ++document)
        m_bytes += qint64(sizeof(QString) + sizeof(qint64)) + document.key().size() * qint64(sizeof(QChar));
    m_dataVersion = version;
    return true;
}

// Opened by name: a connection belongs to this file only while no other
// file has taken its place. Never while this one holds the read lock:
// opening reads the schema, which would wait for a committing writer that
// waits for that lock.
void LiteralCandidates::openReaders()
{
    while (m_readers.size() + 1 < readersFor(std::numeric_limits<std::size_t>::max())) {
        auto opened = LibraryIndex::openExisting(m_file, false);
        const auto stamp = LibraryIndex::stampOf(m_file);
        if (!opened || !stamp || stamp->inode != m_inode || stamp->device != m_device)
            return;
        m_readers.push_back(std::move(opened));
    }
}

LibraryIndex* LiteralCandidates::reader(std::size_t number) const
{
    return number < m_readers.size() ? m_readers[number].get() : nullptr;
}

void LiteralCandidates::compareFolded(Compared& compared, const QByteArray& needle, int textsWanted,
    const std::function<bool(const QUuid& id, const QString* text)>& found)
{
    // In the keys' order, which is about the order of the pages.
    std::vector<qint64> documents(compared.keyBegin(), compared.keyEnd());
    std::sort(documents.begin(), documents.end());
    std::vector<Share> shares(readersFor(documents.size()));
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const auto from = documents.begin() + qsizetype(documents.size() * i / shares.size());
        const auto to = documents.begin() + qsizetype(documents.size() * (i + 1) / shares.size());
        shares[i].documents.assign(from, to);
    }
    // The first share is compared here, the others on threads meanwhile.
    std::atomic<bool> stop = false;
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < shares.size(); ++i) {
        LibraryIndex* other = reader(i - 1);
        if (!other)
            break;
        try {
            threads.emplace_back(settle, std::ref(*other), std::ref(shares[i]), std::cref(needle), std::cref(stop));
        } catch (const std::system_error&) {
            break; // compared here instead
        }
    }
    int textsGiven = 0;
    bool going = true;
    // Hands over a match in the keys' order, with its text while wanted.
    const auto report = [&](qint64 document) {
        const auto [path, id] = compared.take(document);
        std::optional<QString> text;
        if (textsGiven < textsWanted && (text = m_index->textOf(path)))
            ++textsGiven;
        going = found(id, text ? &*text : nullptr);
        if (!going)
            stop = true;
        return going;
    };
    const auto compareHere = [&](const std::vector<qint64>& share) {
        m_index->eachFoldedText(share, [&](qint64 document, QByteArrayView folded) {
            if (!holdsNeedle(folded, needle)) {
                compared.remove(document);
                return true;
            }
            return report(document);
        });
    };
    compareHere(shares[0].documents);
    for (std::size_t i = 1; i < shares.size(); ++i) {
        if (i - 1 < threads.size())
            threads[i - 1].join();
        const Share& share = shares[i];
        if (!going)
            continue; // what is left stays waiting
        if (!share.read) {
            compareHere(share.documents);
            continue;
        }
        for (std::size_t j = 0; j < share.documents.size() && going; ++j) {
            if (share.verdicts[j] == Share::Verdict::lacks)
                compared.remove(share.documents[j]);
            else if (share.verdicts[j] == Share::Verdict::holds)
                report(share.documents[j]);
        }
    }
}

// The first query that compares on several threads would otherwise pay for
// opening the file's pages to each connection and for the allocator's first
// use on the threads: a few hundred folded texts are compared now with bytes
// that never occur in UTF-8, so that nothing is found.
void LiteralCandidates::primeReaders()
{
    constexpr qsizetype primingTexts = 512;
    Compared some;
    for (auto document = m_documents.cbegin(); document != m_documents.cend() && some.size() < primingTexts; ++document)
        some.insert(document.value(), {document.key(), QUuid()});
    if (some.isEmpty() || !m_index->beginLockedReading(true))
        return;
    compareFolded(some, QByteArrayLiteral("\xff"), 0, [](const QUuid&, const QString*) { return true; });
    m_index->endReading();
}

void LiteralCandidates::warm(const QString& indexFile)
{
    const std::lock_guard guard(m_mutex);
    if (!openFor(indexFile) || !m_index->beginReading())
        return;
    loadDocuments();
    m_index->endReading();
    openReaders();
    primeReaders();
}

bool LiteralCandidates::read(const QString& indexFile, const QString& query, QHash<QString, QUuid>& waiting,
    int textsWanted, const std::function<bool(const QUuid& id, const QString* text)>& found)
{
    const std::lock_guard guard(m_mutex);
    m_lastPassed = 0;
    if (!openFor(indexFile))
        return false;
    openReaders();
    // What is read between the two calls is one state of the index, also
    // through the other connections.
    if (!m_index->beginLockedReading(true))
        return false;
    if (!loadDocuments()) {
        m_index->endReading();
        return false;
    }
    const std::optional<QByteArray> needle = library::foldedNeedle(query);
    // The documents that may hold the query; all of them when its folded
    // bytes are too few to have a run.
    std::optional<std::vector<qint64>> holding;
    if (needle && needle->size() >= 3) {
        holding = m_index->documentsHoldingRuns(library::foldedRuns(*needle));
        if (!holding) {
            m_index->endReading();
            return false;
        }
    }
    QHash<QString, QUuid> unread;
    // The record files whose folded texts are to be compared, by document.
    Compared compared;
    bool going = true;
    for (auto wanted = waiting.cbegin(); wanted != waiting.cend(); ++wanted) {
        const QString& path = wanted.key();
        const auto document = m_documents.constFind(path);
        const bool documented = document != m_documents.constEnd();
        if (documented && holding && !std::binary_search(holding->begin(), holding->end(), *document))
            continue; // cannot hold the query
        ++m_lastPassed;
        if (documented && needle) {
            compared.insert(*document, {path, wanted.value()});
            continue;
        }
        // No folded text, or a query the folded bytes cannot settle: the text.
        std::optional<QString> text = going ? m_index->textOf(path) : std::nullopt;
        if (!text) {
            unread.insert(path, wanted.value());
            continue;
        }
        if (library::holdsLiterally(*text, query))
            going = found(wanted.value(), &*text);
    }
    if (going && !compared.isEmpty())
        compareFolded(compared, *needle, textsWanted, found);
    // What was not compared (the read failed or stopped) is left waiting.
    for (const auto& [path, id] : std::as_const(compared))
        unread.insert(path, id);
    m_index->endReading();
    waiting = std::move(unread);
    return true;
}

} // namespace qm
