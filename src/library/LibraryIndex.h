// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace qm {

// The library's persistent index: an SQLite database in the cache folder that
// keeps each record file's parsed, normalised item beside the file's identity
// (size, modification and change times, inode, device). The record files stay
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
    ~LibraryIndex();
    LibraryIndex(const LibraryIndex&) = delete;
    LibraryIndex& operator=(const LibraryIndex&) = delete;

    bool isAvailable() const { return m_db != nullptr; }
    // Whether opening found nothing to trust and started afresh.
    bool wasRebuilt() const { return m_rebuilt; }

    // Hands over the kept item of every listed file whose stamp is still the
    // one in the index. A read error (a damaged page) ends the walk; what was
    // not handed over is then parsed from its file by the caller.
    void takeCurrent(const QHash<QString, FileStamp>& listed,
        const std::function<void(const QString& path, HistoryItem item)>& take);
    // In one transaction: writes the entries and forgets every file not in
    // `present`. False when that fails (a full disk): the database is then
    // removed, so the next start makes it again instead of trusting it.
    bool update(const std::vector<Entry>& entries, const QSet<QString>& present);

    // How many files the index keeps; for tests.
    int entryCount();

private:
    bool open();
    bool hasThisSchema();
    bool createSchema();
    void close();
    void removeFiles() const;
    void markStale(const char* why);

    QString m_file;
    sqlite3* m_db = nullptr;
    bool m_rebuilt = false;
};

} // namespace qm
