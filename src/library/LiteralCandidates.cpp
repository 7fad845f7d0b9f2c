// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LiteralCandidates.h"

#include "library/HistoryItemFile.h"
#include "library/internal/FoldedGrams.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>
#include <thread>
#include <type_traits>

namespace qm {

namespace {

// A folded text is some 18 KiB read from the index page by page: the
// thousands a broad query compares are shared among threads, each reading
// through a connection of its own. A thread is worth it from a few dozen
// texts on; few threads, since the machine has other work.
constexpr std::size_t documentsPerReader = 32;
constexpr std::size_t mostReaders = 4;

enum class Verdict : char { unread, lacks, holds };

// An item without a document, among the documents' keys: SQLite gives none
// below 1.
constexpr qint64 noDocument = std::numeric_limits<qint64>::min();

// One thread's share of the items to compare, a range of them in the keys'
// order, and what its reader settled of each.
struct Share {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<qint64> documents;
    std::vector<Verdict> verdicts;
    bool read = false; // whether its reader could read the index's state
};

std::size_t readersFor(std::size_t documents)
{
    // Asked once: the count reads a file of the system's at each call.
    static const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    std::size_t most = std::min(mostReaders, cores);
    return std::clamp<std::size_t>(documents / documentsPerReader, 1, std::max<std::size_t>(most, 1));
}

// On a thread of its own: compares the share's folded texts through
// `reader`, which reads the state the caller's connection holds locked, or
// nothing when a writer is committing (the caller then compares them).
void settle(LibraryIndex& reader, Share& share, const QByteArray& needle, const std::atomic<bool>& stop)
{
    share.verdicts.assign(share.documents.size(), Verdict::unread);
    if (!reader.beginLockedReading(false))
        return;
    share.read = true;
    std::size_t next = 0;
    reader.foldedTextsHolding(share.documents, needle, [&](qint64 document, bool holds) {
        // The keys come in the share's order; one the index lacks is passed over.
        while (share.documents[next] != document)
            ++next;
        share.verdicts[next++] = holds ? Verdict::holds : Verdict::lacks;
        return !stop.load(std::memory_order_relaxed);
    });
    reader.endReading();
}

// The record file each item has of its own in a library folder, in UTF-8 as
// the index keeps it: the folder's part is made once.
class OwnFiles {
public:
    explicit OwnFiles(const QString& directory)
    {
        // The name of every record file is as long: the folder's part is
        // what is left of any one path.
        const QString any = historyfile::filePath(QDir(directory), QUuid());
        m_folder = any.left(any.size() - historyfile::fileName(QUuid()).size()).toUtf8();
        m_directory = QDir(directory);
    }
    QByteArray utf8Of(const QUuid& id) const { return m_folder + historyfile::fileName(id).toLatin1(); }
    QString of(const QUuid& id) const { return historyfile::filePath(m_directory, id); }

private:
    QByteArray m_folder;
    QDir m_directory;
};

} // namespace

qint64 LiteralCandidates::memoryBytes() const
{
    const std::lock_guard guard(m_mutex);
    return m_bytes + qint64(m_lastItems.capacity() * sizeof(QUuid) + m_lastDocuments.capacity() * sizeof(qint64));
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
    m_lastItems.clear();
    m_lastDocuments.clear();
    m_lastUndocumented = 0;
    m_bytes = 0;
    m_dataVersion = -1;
    m_readers.clear();
    m_index = LibraryIndex::openExisting(indexFile, false);
    m_file = indexFile;
    m_inode = stamp->inode;
    m_device = stamp->device;
    return m_index != nullptr;
}

// The documents change with the index: after a change they are read again
// (a document's key can return for another text once the last one is
// forgotten), and for another library folder.
bool LiteralCandidates::loadDocuments(const QString& directory)
{
    const qint64 version = m_index->dataVersion();
    if (version < 0)
        return false;
    if (version == m_dataVersion && directory == m_directory)
        return true;
    m_dataVersion = -1;
    m_documents.clear();
    m_lastItems.clear();
    m_lastDocuments.clear();
    m_lastUndocumented = 0;
    m_bytes = 0;
    const OwnFiles files(directory);
    std::optional<QHash<QUuid, qint64>> documents
        = m_index->documentKeysByItem([&files](const QUuid& id) { return files.utf8Of(id); });
    if (!documents)
        return false;
    m_documents = std::move(*documents);
    ++m_documentListsRead;
    m_bytes = m_documents.size() * qint64(sizeof(QUuid) + sizeof(qint64));
    m_directory = directory;
    m_dataVersion = version;
    return true;
}

// The last query's items are walked along with these, which mostly follow
// them in their order: one passed over by the last query (its title held
// that query) is looked up in the table, and so is each after the walk
// finds no more of its own.
const std::vector<qint64>& LiteralCandidates::documentsOf(const std::vector<QUuid>& waiting)
{
    // The same items as the last query asked about: nothing to walk, copy or
    // free. Compared as bytes (an id has no padding), many times faster than
    // id by id.
    static_assert(sizeof(QUuid) == 16 && std::has_unique_object_representations_v<QUuid>);
    if (waiting.size() == m_lastItems.size()
        && (waiting.empty() || std::memcmp(waiting.data(), m_lastItems.data(), waiting.size() * sizeof(QUuid)) == 0))
        return m_lastDocuments;
    // How far the walk looks ahead for an item before looking it up.
    constexpr std::size_t mostPassed = 64;
    std::vector<qint64> documents;
    documents.reserve(waiting.size());
    std::size_t next = 0; // in the last items
    for (const QUuid& id : waiting) {
        std::size_t at = next;
        const std::size_t end = std::min(m_lastItems.size(), next + mostPassed);
        while (at < end && m_lastItems[at] != id)
            ++at;
        if (at < end) {
            documents.push_back(m_lastDocuments[at]);
            next = at + 1;
        } else {
            documents.push_back(m_documents.value(id, noDocument));
        }
    }
    m_lastItems = waiting;
    m_lastDocuments = std::move(documents);
    m_lastUndocumented = std::size_t(std::count(m_lastDocuments.begin(), m_lastDocuments.end(), noDocument));
    return m_lastDocuments;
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

void LiteralCandidates::compareFolded(const std::vector<Compared>& compared, const QByteArray& needle,
    int textsWanted, const std::function<bool(const QUuid& id, const QString* text)>& found,
    std::vector<QUuid>& unread)
{
    std::vector<Share> shares(readersFor(compared.size()));
    for (std::size_t i = 0; i < shares.size(); ++i) {
        Share& share = shares[i];
        share.begin = compared.size() * i / shares.size();
        share.end = compared.size() * (i + 1) / shares.size();
        for (std::size_t j = share.begin; j < share.end; ++j)
            share.documents.push_back(compared[j].document);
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
    const auto report = [&](const Compared& match) {
        std::optional<QString> text;
        if (textsGiven < textsWanted && (text = m_index->textOfDocument(match.document)))
            ++textsGiven;
        going = found(match.id, text ? &*text : nullptr);
        if (!going)
            stop = true;
    };
    // Settles the share's items here, in order; those after a stop or a
    // failed read stay unread.
    const auto compareHere = [&](const Share& share) {
        std::size_t next = share.begin;
        m_index->foldedTextsHolding(share.documents, needle, [&](qint64 document, bool holds) {
            while (compared[next].document != document)
                unread.push_back(compared[next++].id); // the index lacks it
            if (holds)
                report(compared[next]);
            ++next;
            return going;
        });
        for (; next < share.end; ++next)
            unread.push_back(compared[next].id);
    };
    compareHere(shares[0]);
    for (std::size_t i = 1; i < shares.size(); ++i) {
        if (i - 1 < threads.size())
            threads[i - 1].join();
        const Share& share = shares[i];
        if (going && !share.read) {
            compareHere(share);
            continue;
        }
        for (std::size_t j = 0; j < share.documents.size(); ++j) {
            const Compared& item = compared[share.begin + j];
            const Verdict verdict = share.read ? share.verdicts[j] : Verdict::unread;
            if (!going || verdict == Verdict::unread)
                unread.push_back(item.id); // what is left stays waiting
            else if (verdict == Verdict::holds)
                report(item);
        }
    }
}

// The first query that compares on several threads would otherwise pay for
// opening the file's pages to each connection and for the allocator's first
// use on the threads: a few hundred folded texts are compared now with bytes
// that never occur in UTF-8, so that nothing is found.
void LiteralCandidates::primeReaders()
{
    constexpr std::size_t primingTexts = 512;
    std::vector<Compared> some;
    for (auto document = m_documents.cbegin(); document != m_documents.cend() && some.size() < primingTexts; ++document)
        some.push_back({document.value(), document.key()});
    std::sort(some.begin(), some.end(), [](const Compared& a, const Compared& b) { return a.document < b.document; });
    if (some.empty() || !m_index->beginLockedReading(true))
        return;
    std::vector<QUuid> unread;
    compareFolded(some, QByteArrayLiteral("\xff"), 0, [](const QUuid&, const QString*) { return true; }, unread);
    m_index->endReading();
}

void LiteralCandidates::warm(const QString& indexFile, const QString& directory)
{
    const std::lock_guard guard(m_mutex);
    if (!openFor(indexFile) || !m_index->beginReading())
        return;
    loadDocuments(directory);
    m_index->endReading();
    openReaders();
    primeReaders();
}

// What is read from here to the end of the query is one state of the index,
// also through the other connections.
bool LiteralCandidates::beginQuery(const QString& directory)
{
    if (!m_index->beginLockedReading(true))
        return false;
    if (loadDocuments(directory))
        return true;
    m_index->endReading();
    return false;
}

// The documents that may hold the query go to `holding`; none (all may) when
// its folded bytes are too few to have a run. False when the index cannot
// be read.
bool LiteralCandidates::documentsMayHold(const std::optional<QByteArray>& needle,
    std::optional<std::vector<qint64>>& holding)
{
    if (!needle || needle->size() < 3)
        return true;
    holding = m_index->documentsHoldingRuns(library::foldedRuns(*needle));
    return holding.has_value();
}

bool LiteralCandidates::read(const QString& indexFile, const QString& directory, const QString& query,
    std::vector<QUuid>& waiting, int textsWanted, const std::function<bool(const QUuid& id, const QString* text)>& found)
{
    const std::lock_guard guard(m_mutex);
    m_lastPassed = 0;
    if (!openFor(indexFile))
        return false;
    openReaders();
    if (!beginQuery(directory))
        return false;
    const std::optional<QByteArray> needle = library::foldedNeedle(query);
    std::optional<std::vector<qint64>> holding;
    if (!documentsMayHold(needle, holding)) {
        m_index->endReading();
        return false;
    }
    const std::vector<qint64>& documents = documentsOf(waiting);
    // No document holds every run of the query, and every item has one:
    // none holds it, which the postings of the runs alone settle.
    if (holding && holding->empty() && m_lastUndocumented == 0) {
        m_index->endReading();
        waiting.clear();
        return true;
    }
    std::vector<QUuid> unread;
    // The items whose folded texts are to be compared.
    std::vector<Compared> compared;
    bool going = true;
    // A needle that is a run itself: the documents holding it are matches,
    // and none of their texts is read but those asked for.
    const bool settled = holding && library::runsSettle(*needle);
    int textsGiven = 0;
    std::optional<OwnFiles> files; // made for the first item without a document
    for (std::size_t i = 0; const QUuid& id : std::as_const(waiting)) {
        const qint64 document = documents[i++];
        const bool documented = document != noDocument;
        if (documented && holding && !std::binary_search(holding->begin(), holding->end(), document))
            continue; // cannot hold the query
        if (documented && settled) {
            if (!going) {
                unread.push_back(id);
                continue;
            }
            std::optional<QString> text;
            if (textsGiven < textsWanted && (text = m_index->textOfDocument(document)))
                ++textsGiven;
            going = found(id, text ? &*text : nullptr);
            continue;
        }
        ++m_lastPassed;
        if (documented && needle) {
            compared.push_back({document, id});
            continue;
        }
        // No folded text, or a query the folded bytes cannot settle: the text.
        if (!documented && !files)
            files.emplace(directory);
        std::optional<QString> text;
        if (going)
            text = documented ? m_index->textOfDocument(document) : m_index->textOf(files->of(id));
        if (!text) {
            unread.push_back(id);
            continue;
        }
        if (library::holdsLiterally(*text, query))
            going = found(id, &*text);
    }
    // In the keys' order, which is about the order of the pages.
    std::ranges::sort(compared, {}, &Compared::document);
    if (going && !compared.empty())
        compareFolded(compared, *needle, textsWanted, found, unread);
    else
        std::transform(compared.begin(), compared.end(), std::back_inserter(unread),
            [](const Compared& item) { return item.id; });
    m_index->endReading();
    waiting = std::move(unread);
    return true;
}

} // namespace qm
