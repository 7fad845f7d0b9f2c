// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/internal/ItemPassages.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qm {

namespace library {
struct BuiltSegment;
class IndexConnection;
class IndexDocumentReads;
class IndexForgetter;
class IndexRecordReads;
class IndexRecordWriter;
class IndexSegmentWriter;
class IndexTerms;
class IndexTextReads;
class LetGoQueue;
struct PreparedRecord;
class TermNumbers;
}

// The library's persistent index: an SQLite database in the cache folder that
// keeps each record file's parsed, normalised item beside the file's identity
// (size, modification and change times, inode, device), and what the library
// search needs of it: its passages and, for every search token, the passages
// and the title that hold it and how often, kept per batch of documents
// written (a segment), so that a token's postings are read in a few rows. The record files stay
// the only truth: an entry is used only while its file's identity is the one
// it was read with, and a missing, damaged, locked or foreign-version
// database is made again from nothing, so deleting it loses nothing. One
// thread at a time.
class LibraryIndex {
public:
    // What identifies one version of a record file; a rewrite through the
    // atomic writer changes the inode, any other write the times.
    struct FileStamp {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        quint64 inode = 0;
        quint64 device = 0;

        bool operator==(const FileStamp&) const = default;
    };

    struct Entry {
        QString path; // the record file
        FileStamp stamp;
        const HistoryItem* item = nullptr; // as the load lists it, normalised
    };

    // One record file's item as the search sees it.
    struct Document {
        qint64 key = 0;
        QUuid item;
        QString title;
        std::vector<library::ItemPassage> passages;
    };
    // The occurrences of one token in the documents that hold it, kept flat:
    // a common token's are thousands.
    struct Postings {
        std::vector<qint64> documents;        // their keys
        std::vector<int> titleCounts;         // by document
        std::vector<std::size_t> firstCount;  // by document into `counts`, plus the total at the end
        std::vector<std::pair<int, int>> counts; // (passage number, occurrences)
    };

    // The regular file's stamp, following a final link as the load does; none
    // for anything else or a file that cannot be examined.
    static std::optional<FileStamp> stampOf(const QString& path);

    // "library-index.sqlite" in the application's cache folder.
    static QString defaultFile();

    // Opens the database at `file`, making it (0600, in a private folder) when
    // missing and again when it cannot be trusted. Never throws; a database
    // that cannot be opened at all leaves the index unavailable and every call
    // below without effect.
    explicit LibraryIndex(QString file);
    // The database at `file` as it is, for reading or for updating single
    // records: none when it is missing or cannot be trusted. It is never
    // made or removed here, only marked stale (removed) when a write fails.
    static std::unique_ptr<LibraryIndex> openExisting(const QString& file, bool writable);
    // Removes the database at `file`, which missed a change: the next start
    // makes it again instead of trusting it.
    static void discard(const QString& file, const char* why);
    ~LibraryIndex();
    LibraryIndex(const LibraryIndex&) = delete;
    LibraryIndex& operator=(const LibraryIndex&) = delete;

    bool isAvailable() const;
    // Whether opening found nothing to trust and started afresh.
    bool wasRebuilt() const;

    // What takeCurrent hands over of each item: all of it, or its outline
    // (the item without its text and segments), which reads many times faster.
    enum class Content { items, outlines };
    // Hands over the kept item of every record file whose stamp, as
    // `currentStamp` gives it (none: not listed), is still the one in the
    // index, newest first, in batches (the first of about a hundred, the
    // others of about a thousand) decoded on a few
    // threads; `batchEnded` is called after each (items of equal time are
    // in one batch). A read error (a damaged page) ends the walk; what was
    // not handed over is then parsed from its file by the caller.
    void takeCurrent(const std::function<std::optional<FileStamp>(const QString& path)>& currentStamp,
        const std::function<void(const QString& path, HistoryItem item)>& take, Content content = Content::items,
        const std::function<void()>& batchEnded = {});
    // The bytes of the texts and segments (HistoryItem::bodyBytes) of every
    // kept record; none when the index cannot be read.
    std::optional<qint64> keptBodyBytes();
    // In one transaction: writes the entries (their postings come later, from
    // addMissingPostings) and forgets every file not in `present`. False when
    // that fails (a full disk): the database is then removed, so the next
    // start makes it again instead of trusting it.
    bool update(const std::vector<Entry>& entries, const QSet<QString>& present);

    // In one transaction: writes the entries, as update() does, forgetting
    // nothing. False (and the database removed) when that fails.
    bool putRecords(const std::vector<Entry>& entries);
    // Each in one transaction, false (and the database removed) when that
    // fails: keeps one record file's item and its postings, or forgets the
    // record files.
    bool put(const Entry& entry);
    bool put(const std::vector<Entry>& entries);
    bool forget(const QStringList& paths);
    // Writes the postings of every kept record that has none, from the item
    // the index keeps, a batch of records per transaction; returns between
    // batches once `stopped` says so (true: nothing failed). False when a
    // write fails: the database is then removed.
    bool addMissingPostings(const std::function<bool()>& stopped);
    // A segment's documents are bounded in number and in the characters of
    // their texts, which bound what the writing holds at once (most of all,
    // each run's documents); a larger one writes fewer rows per token in all.
    static constexpr qsizetype segmentItems = 2048;
    static constexpr qsizetype segmentCharacters = 16 * 1024 * 1024;

    // What the index keeps of one record read from its file, made on any
    // thread ahead of writing it: its rows' bytes and its passages and tokens,
    // numbered by `numbers` (made from knownTerms(); one for all the records
    // written to this index from then on).
    static library::PreparedRecord prepare(
        const QString& path, const FileStamp& stamp, const HistoryItem& item, library::TermNumbers& numbers);
    // The number of every token the index holds; none when it cannot be read.
    std::optional<QHash<QString, qint64>> knownTerms();
    // In one transaction: writes the prepared records, replacing what the
    // index held of their files, and gives each its document's key; their
    // rows' bytes are the caller's to let go of. Their postings come with buildSegment and
    // putBuiltSegment, or else from addMissingPostings. False when that
    // fails (a full disk): the database is then removed.
    bool putPreparedRecords(std::vector<library::PreparedRecord>& records);
    // The postings and runs of records put before, as one segment (bounded
    // as above by the caller), made on any thread: the load builds one while
    // this index writes the one before. Lets go of the records, what the
    // threads that read them made through `release` when there is one.
    // `termsGiven`: how many token numbers are given out, which sizes its tables.
    static library::BuiltSegment buildSegment(
        std::vector<library::PreparedRecord>& records, qint64 termsGiven, library::LetGoQueue* release = nullptr);
    // In one transaction: writes a built segment as the next one, with the
    // tokens the terms table lacks. False (and the database removed) when
    // that fails, when the segment is not complete or when a record has been
    // written again or forgotten since its key was given.
    bool putBuiltSegment(const library::BuiltSegment& segment);

    // Reading: what is read between the two calls is one state of the index.
    bool beginReading();
    // The same, taking the read lock at once: until endReading no other
    // connection can commit, so that other connections that begin reading
    // meanwhile read this same state. Unless `waitForWriter`, a writer that
    // is committing makes it fail at once instead of being waited for (a
    // reader that waited there, while another of this state holds the lock,
    // would hold up the writer and itself).
    bool beginLockedReading(bool waitForWriter);
    void endReading();
    // Changes whenever another connection has changed the database since
    // this one last read it (-1: unknown).
    qint64 dataVersion();
    // None when the database cannot be read or holds something damaged.
    std::optional<std::vector<Document>> documents();
    std::optional<Postings> postingsOf(const QString& token);
    // How many tokens' postings this object has read; what a query costs
    // grows with it.
    std::uint64_t postingListsRead() const { return m_postingListsRead; }
    // The tokens the index holds that begin with `prefix` (itself included),
    // in the order of their UTF-8 bytes, at most `limit` of them (below 0:
    // all); none when the database cannot be read.
    std::optional<QStringList> tokensStartingWith(const QString& prefix, qsizetype limit = -1);
    // Hands the text of the item kept for each record file to `take`, in no
    // particular order, until `take` returns false. False when the database
    // cannot be read to the end or holds something damaged.
    bool eachText(const std::function<bool(const QString& path, QString text)>& take);
    // The key of the document (its postings) of every item kept from its own
    // record file, the one `ownFile` names for its id (as UTF-8), by item;
    // none when the database cannot be read.
    std::optional<QHash<QUuid, qint64>> documentKeysByItem(const std::function<QByteArray(const QUuid& item)>& ownFile);
    // The keys, ascending, of the documents whose folded texts hold every one
    // of these runs (library::foldedRuns): those that may hold a query with
    // these runs. None when the database cannot be read or holds something
    // damaged.
    std::optional<std::vector<qint64>> documentsHoldingRuns(const std::vector<quint64>& runs);
    // The stamp of every record file the index keeps; none when it cannot be
    // read.
    std::optional<QHash<QString, FileStamp>> recordStamps();
    // Hands the text of each of these documents (their keys, as
    // documentKeysByItem gives them) folded for the literal matching
    // (library::foldedBytes) to `take`, in the keys' order, until it returns
    // false; a key the index does not hold is passed over. False when the database cannot be read.
    bool eachFoldedText(const std::vector<qint64>& documents,
        const std::function<bool(qint64 document, QByteArrayView folded)>& take);
    // Whether the folded text of each of these documents (as eachFoldedText
    // gives it) holds `needle` (library::foldedNeedle), handed to `take` in
    // the keys' order until it returns false; a key the index does not hold
    // is passed over. A text is read only as far as it must be: one whose
    // first bytes hold the needle, as most texts do for a common word, is
    // settled without its further pages. False when the database cannot be
    // read or holds something damaged.
    bool foldedTextsHolding(const std::vector<qint64>& documents, QByteArrayView needle,
        const std::function<bool(qint64 document, bool holds)>& take);
    // The text of the item kept for a record file.
    std::optional<QString> textOf(const QString& path);
    // The same for the record file of a document (Document::key).
    std::optional<QString> textOfDocument(qint64 document);

    // How many files the index keeps; for tests.
    int entryCount();

private:
    struct ExistingTag {};
    LibraryIndex(QString file, ExistingTag);
    enum class Parts { records, postings, all };
    bool writeEntries(const std::vector<Entry>& entries, Parts parts);
    bool inTransaction(const std::function<bool()>& work);
    void markStale(const char* why);

    // The connection first: the others work through it, and it closes last.
    std::unique_ptr<library::IndexConnection> m_connection;
    std::uint64_t m_postingListsRead = 0;
    std::unique_ptr<library::IndexTerms> m_terms;
    std::unique_ptr<library::IndexRecordWriter> m_records;
    std::unique_ptr<library::IndexSegmentWriter> m_segments;
    std::unique_ptr<library::IndexForgetter> m_forgetter;
    std::unique_ptr<library::IndexRecordReads> m_recordReads;
    std::unique_ptr<library::IndexDocumentReads> m_documentReads;
    std::unique_ptr<library::IndexTextReads> m_textReads;
};

} // namespace qm
