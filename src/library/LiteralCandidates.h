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
#include <vector>

namespace qm {

// The texts of the library index that the list's literal matching reads for
// a query: only those whose bit set of folded runs (kept by the index) says
// they may hold it. The bit sets, about half a byte per distinct run of a text,
// are read from the index once and kept while it is unchanged, so a query
// reads the few texts that may match instead of every text. The many texts
// of a broad query are compared on a few threads, each reading through a
// connection of its own. Process-wide; any thread, one call at a time.
class LiteralCandidates {
public:
    static LiteralCandidates& shared();

    // Settles every record file of `waiting` that the index can, and removes
    // it from there: one whose bits lack a run of `query` cannot hold it; the
    // others are compared in the folded text the index keeps (or in their
    // text, for a query the folded bytes cannot settle). Each that holds the
    // query goes to `found`, with its text for the first `textsWanted` of
    // them and else without (nullptr). Stops once `found` returns false.
    // False (nothing settled) when the index cannot be read.
    bool read(const QString& indexFile, const QString& query, QHash<QString, QUuid>& waiting, int textsWanted,
        const std::function<bool(const QUuid& id, const QString* text)>& found);

    // Reads the index's bit sets, opens its further connections and reads
    // some folded texts through them now, so that the first query finds them
    // at hand; the library store asks once its index holds every text.
    void warm(const QString& indexFile);

    // The bytes of the bit sets kept; for the benchmark.
    qint64 memoryBytes() const;
    // How many bit sets were read from an index so far; for tests.
    qint64 bitSetsRead() const;
    // How many texts the last query went on to compare: those its bit sets
    // could not rule out, and those without bits; for the benchmark.
    qint64 lastPassed() const;

private:
    // A record file whose folded text is to be compared, by document.
    using Compared = QHash<qint64, std::pair<QString, QUuid>>;
    bool openFor(const QString& indexFile);
    bool loadBits();
    bool loadAllBits(const QHash<QString, LibraryIndex::FileStamp>& stamps);
    bool loadChangedBits(const QHash<QString, LibraryIndex::FileStamp>& stamps);
    void openReaders();
    void primeReaders();
    LibraryIndex* reader(std::size_t number) const;
    void compareFolded(Compared& compared, const QByteArray& needle, int textsWanted,
        const std::function<bool(const QUuid& id, const QString* text)>& found);

    mutable std::mutex m_mutex;
    QString m_file;
    quint64 m_inode = 0;
    quint64 m_device = 0;
    std::unique_ptr<LibraryIndex> m_index;
    // Further connections to the same file, with which the folded texts of a
    // broad query are compared on several threads.
    std::vector<std::unique_ptr<LibraryIndex>> m_readers;
    qint64 m_dataVersion = -1;
    struct Bits {
        qint64 document = 0; // the index's key of the record file's postings
        LibraryIndex::FileStamp stamp; // the record file's, when the bits were made
        QByteArray bits;
    };
    QHash<QString, Bits> m_bits; // by record file
    qint64 m_bytes = 0;
    qint64 m_bitSetsRead = 0;
    qint64 m_lastPassed = 0;
};

} // namespace qm
