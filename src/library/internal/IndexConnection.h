// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

struct sqlite3;

namespace qm::library {

// The library index's connection to its database file: opening it private
// to the user, making it again from nothing when it cannot be trusted (with
// the marker that says a new database is not yet on the disk), transactions,
// the readers' snapshots, and removing the file once a write fails. Closed
// when it goes. One thread at a time.
class IndexConnection {
public:
    explicit IndexConnection(QString file);
    ~IndexConnection();
    IndexConnection(const IndexConnection&) = delete;
    IndexConnection& operator=(const IndexConnection&) = delete;

    // Opens the database, or makes it again from nothing when it is missing
    // or cannot be trusted; when even that fails, leaves it closed.
    void openOrMake();
    // Opens the database as it is: false when it is missing or cannot be trusted.
    bool openExisting(bool writable);
    // Removes the database at `file`, which missed a change.
    static void discard(const QString& file, const char* why);

    const QString& file() const { return m_file; }
    // None once closed, or when it could not be opened.
    sqlite3* db() const { return m_db; }
    bool wasRebuilt() const { return m_rebuilt; }

    // Runs `work` in one writing transaction; when it or the commit fails,
    // rolls back and removes the database (false).
    bool inTransaction(const std::function<bool()>& work);
    // Closes and removes the database, which cannot be trusted any more.
    void markStale(const char* why);

    bool beginReading();
    bool beginLockedReading(bool waitForWriter);
    void endReading();
    qint64 dataVersion();

private:
    bool open(bool writable = true);
    void close();
    void removeFiles() const;
    QString buildMarker() const;
    bool startUnsyncedBuild();
    void finishUnsyncedBuild();

    QString m_file;
    sqlite3* m_db = nullptr;
    bool m_rebuilt = false;
    // Made from nothing and not yet synced (startUnsyncedBuild).
    bool m_unsynced = false;
};

} // namespace qm::library
