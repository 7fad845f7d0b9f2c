// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryIndex.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

// The texts of the library index that the list's literal matching reads for
// a query: only those that hold every run of folded bytes of the query that
// the index keeps (library::foldedRuns), read per query through the index.
// What is kept between queries is the document of each item, read again
// once the index has changed. The many texts of a broad query are
// compared on a few threads, each reading through a connection of its own.
// One per library store, which warms it once its index holds every text;
// the list's literal matching reads through it. Any thread, one call at a
// time.
class LiteralCandidates {
public:

    // Settles every item of `waiting` that the index keeps from its own
    // record file in `directory` (the one named by its id), and removes it
    // from there: one whose document lacks a run of `query` cannot hold it;
    // one whose document holds the query's runs holds it, for a query that
    // is a run itself (library::runsSettle); the others are compared in the
    // folded text the index keeps (or in
    // their text, for a query the folded bytes cannot settle). Each that
    // holds the query goes to `found`, with its text for the first
    // `textsWanted` of them and else without (nullptr). Stops once `found`
    // returns false. False (nothing settled) when the index cannot be read.
    bool read(const QString& indexFile, const QString& directory, const QString& query, std::vector<QUuid>& waiting,
        int textsWanted, const std::function<bool(const QUuid& id, const QString* text)>& found);

    // Reads the index's documents of the items of `directory`, opens its
    // further connections and reads some folded texts through them now, so
    // that the first query finds them at hand; the library store asks once
    // its index holds every text.
    void warm(const QString& indexFile, const QString& directory);

    // About the bytes of what is kept between queries; for the benchmark.
    qint64 memoryBytes() const;
    // How many times the record files of the documents were read; for tests.
    qint64 documentListsRead() const;
    // How many texts the last query went on to compare: those the runs could
    // not rule out, and those without a document; for the
    // benchmark and tests.
    qint64 lastPassed() const;

private:
    // An item whose folded text is to be compared, by its document's key.
    struct Compared {
        qint64 document = 0;
        QUuid id;
    };
    bool openFor(const QString& indexFile);
    // The document of each of `waiting` (noDocument for none), in its order.
    const std::vector<qint64>& documentsOf(const std::vector<QUuid>& waiting);
    bool loadDocuments(const QString& directory);
    bool beginQuery(const QString& directory);
    bool documentsMayHold(const std::optional<QByteArray>& needle, std::optional<std::vector<qint64>>& holding);
    void openReaders();
    void primeReaders();
    LibraryIndex* reader(std::size_t number) const;
    // Reports the matches among `compared` (in the keys' order) and leaves
    // in `unread` those it could not settle.
    void compareFolded(const std::vector<Compared>& compared, const QByteArray& needle, int textsWanted,
        const std::function<bool(const QUuid& id, const QString* text)>& found, std::vector<QUuid>& unread);

    mutable std::mutex m_mutex;
    QString m_file;
    quint64 m_inode = 0;
    quint64 m_device = 0;
    std::unique_ptr<LibraryIndex> m_index;
    // Further connections to the same file, with which the folded texts of a
    // broad query are compared on several threads.
    std::vector<std::unique_ptr<LibraryIndex>> m_readers;
    qint64 m_dataVersion = -1;
    QString m_directory; // the library folder the documents were read for
    QHash<QUuid, qint64> m_documents; // the document's key by item
    // The items of the last query and their documents (documentsOf): the
    // list asks about the same items in the same order at every query, less
    // those whose titles hold it, and a walk along them costs a small part
    // of a look-up in the table for each of a hundred thousand items.
    std::vector<QUuid> m_lastItems;
    std::vector<qint64> m_lastDocuments;
    std::size_t m_lastUndocumented = 0; // of the last items, those without a document
    qint64 m_bytes = 0;
    qint64 m_documentListsRead = 0;
    qint64 m_lastPassed = 0;
};

} // namespace qm
