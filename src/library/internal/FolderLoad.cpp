// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/FolderLoad.h"

#include "core/QuillmarshLog.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "library/internal/RecordReadAhead.h"
#include "platform/PhysicalCores.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>
#include <thread>
#include <utility>

namespace qm::library {

namespace {

// The threads that examine the listed files ahead of the index's walk.
constexpr std::size_t stampThreads = 3;
// How far the threads that read, parse and cut the record files the index
// does not hold go ahead of the load, which bounds what they hold: most of a
// segment of short records, so that they go on while the load writes one,
// and a few MiB of text of long ones, each of which holds its text twice and
// its cut beside.
constexpr std::size_t recordsReadAhead = 1536;
constexpr qsizetype charactersReadAhead = 2 * 1024 * 1024;
// The load holds the cut passages and tokens of a segment until it writes
// them, beside the records read ahead and what the list holds: its segments
// of long transcripts hold a quarter of the text of the index's others (4
// MiB of text, some 400 transcripts of 2,000 words), which kept a start of
// 10,000 such transcripts without the index under 300 MiB with the reading
// threads it has.
constexpr qsizetype loadSegmentCharacters = LibraryIndex::segmentCharacters / 4;

// The threads that read, parse and cut the record files: cutting is most
// of a start without the index, and a thread cuts a few hundred long texts a
// second. As many as the processors this process may run on leave beside the
// load's own two (writing, and building the segment before), from 2 to 8: on
// a loaded machine each gets a share of a processor.
std::size_t readingThreads()
{
    const qsizetype allowed = affinityCpus().size();
    const int processors = allowed > 0 ? int(allowed) : int(std::thread::hardware_concurrency());
    return std::size_t(std::clamp(processors - 2, 2, 8));
}

// The record files of the folder: the names alone, a file's details are
// examined once, as its stamp.
QStringList recordFilesIn(const QString& directory)
{
    QStringList found;
    for (QDirIterator entry(directory, QDir::Files | QDir::Hidden | QDir::System); entry.hasNext();) {
        QString path = entry.next();
        if (path.endsWith(QLatin1String(".json")))
            found.append(std::move(path));
    }
    return found;
}

} // namespace

std::optional<HistoryItem> FolderLoad::readRecord(const QString& path)
{
    try {
        HistoryItem item = historyfile::readItemFile(path);
        item.normalizeText();
        return item;
    } catch (const std::exception& error) {
        // Unreadable records are left where they are, unlisted.
        QuillmarshLog::history.info(QStringLiteral("HistoryStore: skipped %1: %2")
                                        .arg(QFileInfo(path).fileName(), QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

bool FolderLoad::run(const QString& directory, const QString& indexFile, qsizetype parsedPerBatch, const Take& take,
    qint64 bodiesKept, qint64* bodiesHeldAtMost, bool newestFirst, const std::function<void(qsizetype count)>& counted,
    const std::function<bool()>& stopped)
{
    FolderLoad load(directory, parsedPerBatch, take, bodiesKept, newestFirst);
    load.m_stopped = stopped;
    if (counted)
        counted(load.m_paths.size());
    load.m_measureHeld = bodiesHeldAtMost != nullptr;
    load.openIndex(indexFile);
    if (load.m_index && load.m_index->isAvailable())
        load.takeFromIndex();
    load.readFiles(indexFile);
    if (bodiesHeldAtMost)
        *bodiesHeldAtMost = load.m_heldAtMost;
    if (load.m_stoppedEarly)
        return false;
    return load.forgetGone();
}

FolderLoad::FolderLoad(
    const QString& directory, qsizetype parsedPerBatch, const Take& take, qint64 bodiesKept, bool newestFirst)
    : m_paths(recordFilesIn(directory))
    , m_parsedPerBatch(parsedPerBatch)
    , m_take(take)
    , m_bodiesKept(bodiesKept)
    , m_newestFirst(newestFirst)
    , m_listed(static_cast<std::size_t>(m_paths.size()))
    , m_walked(static_cast<std::size_t>(m_paths.size()), false)
    , m_fromIndex(static_cast<std::size_t>(m_paths.size()), false)
{
}

void FolderLoad::openIndex(const QString& indexFile)
{
    if (indexFile != QLatin1String("-"))
        m_index.emplace(indexFile);
    if (m_index && m_index->isAvailable())
        m_prefetch.emplace(m_paths, stampThreads);
}

std::optional<LibraryIndex::FileStamp> FolderLoad::stampFor(const QString& path)
{
    ++m_rowsWalked;
    const auto at = m_position.constFind(path);
    if (at == m_position.constEnd()) {
        ++m_rowsGone;
        return std::nullopt;
    }
    m_walked[static_cast<std::size_t>(*at)] = true;
    return m_prefetch->stampOf(*at);
}

// A batch of the index's, newest first and, of equal times, in listing
// order, as a stable sort of the listing would place them.
void FolderLoad::handOverFromIndex()
{
    std::vector<std::size_t> order(m_batch.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto before = [&](std::size_t a, std::size_t b) {
        if (m_batch[a].createdAt != m_batch[b].createdAt)
            return m_batch[a].createdAt > m_batch[b].createdAt;
        return m_batchPositions[a] < m_batchPositions[b];
    };
    // The index gives its records newest first: a batch mostly goes as it is.
    if (std::is_sorted(order.begin(), order.end(), before)) {
        m_batchPositions.clear();
        m_take(std::exchange(m_batch, {}), std::exchange(m_batchFiles, {}), m_outlined);
        return;
    }
    std::sort(order.begin(), order.end(), before);
    std::vector<HistoryItem> ordered;
    ordered.reserve(m_batch.size());
    for (const std::size_t i : order)
        ordered.push_back(std::move(m_batch[i]));
    m_batch.clear();
    m_batchPositions.clear();
    m_take(std::move(ordered), std::exchange(m_batchFiles, {}), m_outlined);
}

void FolderLoad::takeFromIndex()
{
    for (qsizetype i = 0; i < m_paths.size(); ++i)
        m_position.insert(m_paths.at(i), i);
    // The outlines only when the list is not to hold the whole items.
    m_bodies = m_index->keptBodyBytes().value_or(std::numeric_limits<qint64>::max());
    m_outlined = m_bodies > m_bodiesKept;
    // Newest first, the first batch small: a large library shows its
    // newest items while the rest is still being read.
    qsizetype handOverAt = HistoryStore::firstIndexBatch;
    m_index->takeCurrent(
        [this](const QString& path) { return stampFor(path); },
        [&](const QString& path, HistoryItem item) {
            const qsizetype at = m_position.value(path);
            m_fromIndex[static_cast<std::size_t>(at)] = true;
            if (m_newestFirst) {
                m_batchFiles[item.id].append(path);
                m_batch.push_back(std::move(item));
                m_batchPositions.push_back(at);
            } else {
                m_listed[static_cast<std::size_t>(at)] = std::move(item);
            }
        },
        m_outlined ? LibraryIndex::Content::outlines : LibraryIndex::Content::items,
        [&] {
            if (!m_newestFirst || qsizetype(m_batch.size()) < handOverAt)
                return;
            handOverFromIndex();
            handOverAt = HistoryStore::indexBatch;
        });
    if (m_newestFirst && !m_batch.empty())
        handOverFromIndex();
    if (m_bodies == std::numeric_limits<qint64>::max())
        m_bodies = 0;
}

void FolderLoad::writeBuilt()
{
    if (!m_building.valid())
        return;
    const BuiltSegment built = m_building.get();
    m_written = m_written && m_index->isAvailable() && m_index->putBuiltSegment(built);
}

void FolderLoad::writePostings(std::vector<PreparedRecord> records)
{
    writeBuilt();
    if (m_written) {
        m_building = std::async(std::launch::async,
            [records = std::move(records), given = m_numbers->nextNumber(), terms = m_numbers->takeNew(),
                release = &m_release]() mutable {
                BuiltSegment built = LibraryIndex::buildSegment(records, given, release);
                built.terms = std::move(terms);
                return built;
            });
    }
}

// The rows of a segment's worth of records read from their files, in one
// transaction, and then their postings. Written a batch at a time, the rows'
// many small commits wrote each page of the records' path index again and
// again (the 431 MiB index of 100,000 short transcripts took 2.9 GB of page
// writes and 2.5 GB of its journal).
void FolderLoad::writeSegment()
{
    // A failed write has removed the index (nothing more is written to it);
    // the load still lists every record.
    m_written = m_written && m_index->isAvailable() && m_index->putPreparedRecords(m_changed);
    for (PreparedRecord& record : m_changed)
        letGoOfRows(record);
    m_changedCharacters = 0;
    writePostings(std::exchange(m_changed, {}));
}

void FolderLoad::letGo(std::optional<HistoryItem>& item)
{
    if (item)
        m_letGo.items.push_back(std::move(*item));
    item.reset();
}

// Only the postings are left to make of a record whose rows are written.
void FolderLoad::letGoOfRows(PreparedRecord& record)
{
    for (QByteArray* bytes : {&record.outline, &record.item, &record.folding})
        m_letGo.bytes.push_back(std::exchange(*bytes, {}));
}

void FolderLoad::releaseLetGo()
{
    if (m_letGo.items.empty() && m_letGo.bytes.empty())
        return;
    m_release.letGo(std::exchange(m_letGo, {}));
}

void FolderLoad::handOver(qsizetype end)
{
    if (m_measureHeld) {
        qint64 held = 0;
        for (const auto& kept : m_listed)
            held += kept && kept->hasBody() ? kept->bodyBytes() : 0;
        m_heldAtMost = std::max(m_heldAtMost, held);
    }
    if (!m_batch.empty())
        m_take(std::exchange(m_batch, {}), std::exchange(m_batchFiles, {}), m_outlined);
    if (!m_changed.empty()
        && (qsizetype(m_changed.size()) >= LibraryIndex::segmentItems || m_changedCharacters >= loadSegmentCharacters
            || end == m_paths.size()))
        writeSegment();
    for (qsizetype j = m_batchFirst; j < end; ++j)
        letGo(m_listed[static_cast<std::size_t>(j)]);
    releaseLetGo();
    m_batchFirst = end;
    m_parsedInBatch = 0;
}

// Items go out in listing order. A batch is handed over once it holds
// `parsedPerBatch` records read from their files, so a library whose
// index is gone fills the list while the rest is still being read; the
// records the index held cost next to nothing and simply ride along.
// The load lets go of the batch's items; what the index keeps of them waits
// until a segment's worth is read, whose rows are then written in one
// transaction and whose postings are built while the next is read: a library
// read without its index never has every text in memory at once, and its
// index is complete when the list is.
void FolderLoad::readFiles(const QString& indexFile)
{
    m_written = m_index && m_index->isAvailable();
    // The files the index did not hand over, read, parsed and prepared for
    // the index ahead of the load on threads of their own: the load itself
    // lists them and writes. Their tokens are numbered on those threads.
    std::vector<bool> unread(static_cast<std::size_t>(m_paths.size()));
    for (std::size_t i = 0; i < unread.size(); ++i)
        unread[i] = !(m_newestFirst && m_fromIndex[i]) && !m_listed[i];
    // The index held every record: no token is numbered and no file read,
    // and the list is complete without waiting for the index's terms.
    if (std::none_of(unread.begin(), unread.end(), [](bool one) { return one; })) {
        listRead(nullptr);
        return;
    }
    const auto known = m_written ? m_index->knownTerms() : std::nullopt;
    if (m_written && !known) {
        // New numbers could not be told from the ones it holds.
        LibraryIndex::discard(indexFile, "its tokens could not be read");
        m_written = false;
    }
    m_numbers.emplace(known.value_or(QHash<QString, qint64>()));
    RecordReadAhead::Preparer prepare;
    if (m_written) {
        prepare = [numbers = &*m_numbers](const QString& path, const LibraryIndex::FileStamp& stamp, const HistoryItem& item) {
            return LibraryIndex::prepare(path, stamp, item, *numbers);
        };
    }
    RecordReadAhead reading(m_paths, std::move(unread), readRecord, std::move(prepare), readingThreads(),
        recordsReadAhead, charactersReadAhead);
    listRead(&reading);
}

// Lists every record in listing order, those not yet at hand taken from
// `reading` as it reads them, and hands them over a batch at a time.
void FolderLoad::listRead(RecordReadAhead* reading)
{
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        if (m_stopped && m_stopped()) {
            // The records read since the last batch and the postings not
            // written yet are dropped; the segment being built is waited
            // for as the load goes, and not written.
            m_stoppedEarly = true;
            return;
        }
        if (m_newestFirst && m_fromIndex[static_cast<std::size_t>(i)])
            continue; // handed over already
        auto& slot = m_listed[static_cast<std::size_t>(i)];
        bool parsed = false;
        if (!slot) {
            RecordReadAhead::Read read = reading->take(i);
            slot = std::move(read.item);
            parsed = true;
            ++m_parsedInBatch;
            if (slot && !m_outlined) {
                m_bodies += slot->bodyBytes();
                m_outlined = m_bodies > m_bodiesKept;
            }
            // Kept only when the file did not change while it was read.
            if (slot && read.prepared) {
                m_changedCharacters += read.prepared->characters;
                m_changed.push_back(std::move(*read.prepared));
                m_rowsAdded += m_walked[static_cast<std::size_t>(i)] ? 0 : 1;
            }
        }
        if (slot) {
            m_batchFiles[slot->id].append(m_paths.at(i));
            // A record read from its file is copied: the list shares its
            // texts, and the load lets go of its own copy once the batch is
            // handed over. One the index held is handed over as it is.
            if (m_outlined)
                m_batch.push_back(slot->outlined());
            else if (parsed)
                m_batch.push_back(*slot);
            else
                m_batch.push_back(std::move(*slot));
        }
        if (m_parsedInBatch >= m_parsedPerBatch)
            handOver(i + 1);
    }
    handOver(m_paths.size());
    writeBuilt();
}

// Last, the files that are gone are forgotten; the index's rows need not
// be compared with the listing when every one was walked and listed.
bool FolderLoad::forgetGone()
{
    if (!m_written || !m_index->isAvailable())
        return false;
    if (m_rowsGone == 0 && m_rowsWalked + m_rowsAdded > 0 && m_index->entryCount() == m_rowsWalked + m_rowsAdded)
        return true;
    return m_index->update({}, QSet<QString>(m_paths.begin(), m_paths.end()));
}

} // namespace qm::library
