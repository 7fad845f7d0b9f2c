// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexConnection.h"

#include "base/AtomicFile.h"
#include "base/PrivateFolder.h"
#include "core/QuillmarshLog.h"
#include "library/internal/IndexSchema.h"
#include "library/internal/SqlStatement.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::library {

namespace {

// How long a connection waits for another to let go of the file.
constexpr int busyWaitMs = 2000;

// How much of the index a reader maps: at most SQLite's own limit on Linux
// (just under 2 GiB), past the size the index reaches at some hundreds of
// thousands of transcripts.
constexpr const char* mapReaderPragma = "PRAGMA mmap_size=2147418112";

// Beside the index while it is made from nothing, until it is on the disk.
constexpr const char* buildMarkerSuffix = "-building";

void removeIndexFiles(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal", buildMarkerSuffix})
        QFile::remove(file + QLatin1String(suffix));
}

} // namespace

IndexConnection::IndexConnection(QString file)
    : m_file(std::move(file))
{
}

IndexConnection::~IndexConnection()
{
    close();
}

void IndexConnection::openOrMake()
{
    if (!QFileInfo::exists(buildMarker()) && open() && IndexSchema::isCurrent(m_db))
        return;
    close();
    removeFiles();
    m_rebuilt = true;
    if (!open() || !IndexSchema::create(m_db) || !startUnsyncedBuild()) {
        QuillmarshLog::history.error(QStringLiteral("LibraryIndex: the index could not be made; the library is read from its files."));
        close();
        removeFiles();
    }
}

bool IndexConnection::openExisting(bool writable)
{
    return QFileInfo::exists(m_file) && open(writable) && IndexSchema::isCurrent(m_db);
}

QString IndexConnection::buildMarker() const
{
    return m_file + QLatin1String(buildMarkerSuffix);
}

// An index made from nothing is written without waiting for the disk at each
// of its many commits, which would be most of its time: nothing else relies on
// it until it is complete, and the record files stay the truth. The marker,
// written and synced before the first such commit, says so: a start that
// finds it (the machine went down before the index reached the disk) makes
// the index again instead of trusting pages that may never have been written.
bool IndexConnection::startUnsyncedBuild()
{
    try {
        writeFileAtomically(buildMarker(), QByteArrayLiteral("building\n"), 0600);
    } catch (const AtomicWriteError&) {
        return false;
    }
    m_unsynced = true;
    return SqlStatement::execute(m_db, "PRAGMA synchronous=OFF");
}

// Puts what the unsynced build wrote on the disk, and only then lets the
// marker go: a later start trusts the index from here on.
void IndexConnection::finishUnsyncedBuild()
{
    m_unsynced = false;
    const int fd = ::open(QFile::encodeName(m_file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    if (!synced)
        return;
    QFile::remove(buildMarker());
    const int folder = ::open(QFile::encodeName(QFileInfo(m_file).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

bool IndexConnection::open(bool writable)
{
    // The index holds every transcript's text: only the user may read it,
    // and a link in its place is never followed.
    if (writable && !createPrivateFolder(QFileInfo(m_file).path()))
        return false;
    const int fd = ::open(QFile::encodeName(m_file).constData(),
        (writable ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool private_ = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!private_)
        return false;
    const int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY)
        | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(m_file).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    // Readers and the writer of single records take turns at the file.
    sqlite3_busy_timeout(m_db, busyWaitMs);
    if (!writable) {
        // A reader maps the file instead of copying each page it reads into
        // its cache: a broad literal query reads the first page of thousands
        // of texts, and the copies were half of its time. SQLite keeps the
        // map to the file's size at each read, so the writer's commits,
        // which wait for the readers, never leave a reader past its end.
        // Without the map (a build of SQLite without it) pages are copied.
        SqlStatement::execute(m_db, mapReaderPragma);
        return true;
    }
    // A rollback journal and plain reads for the writer, which never maps the
    // file. A lost last transaction costs a re-read of a few files.
    return SqlStatement::execute(m_db, "PRAGMA journal_mode=DELETE")
        && SqlStatement::execute(m_db, "PRAGMA synchronous=NORMAL");
}

void IndexConnection::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    if (m_db && m_unsynced)
        finishUnsyncedBuild();
    m_db = nullptr;
}

void IndexConnection::removeFiles() const
{
    removeIndexFiles(m_file);
}

void IndexConnection::markStale(const char* why)
{
    m_unsynced = false; // removed below, not to be synced first
    close();
    discard(m_file, why);
}

void IndexConnection::discard(const QString& file, const char* why)
{
    QuillmarshLog::history.error(QStringLiteral("LibraryIndex: %1; the index is removed and made again at the next start.")
                                     .arg(QLatin1String(why)));
    removeIndexFiles(file);
}

bool IndexConnection::inTransaction(const std::function<bool()>& work)
{
    if (!m_db)
        return false;
    if (SqlStatement::execute(m_db, "BEGIN IMMEDIATE") && work() && SqlStatement::execute(m_db, "COMMIT"))
        return true;
    SqlStatement::execute(m_db, "ROLLBACK");
    markStale("it could not be written");
    return false;
}

bool IndexConnection::beginReading()
{
    return m_db && SqlStatement::execute(m_db, "BEGIN");
}

bool IndexConnection::beginLockedReading(bool waitForWriter)
{
    if (!m_db)
        return false;
    if (!waitForWriter)
        sqlite3_busy_timeout(m_db, 0);
    bool locked = false;
    if (SqlStatement::execute(m_db, "BEGIN")) {
        // Reading a page takes the lock, held to the end of the transaction.
        const SqlStatement probe(m_db, "SELECT 1 FROM sqlite_master LIMIT 1");
        const int step = probe.step();
        locked = step == SQLITE_ROW || step == SQLITE_DONE;
        if (!locked)
            SqlStatement::execute(m_db, "ROLLBACK");
    }
    if (!waitForWriter)
        sqlite3_busy_timeout(m_db, busyWaitMs);
    return locked;
}

qint64 IndexConnection::dataVersion()
{
    if (!m_db)
        return -1;
    const SqlStatement version(m_db, "PRAGMA data_version");
    return version.step() == SQLITE_ROW ? version.integer(0) : -1;
}

void IndexConnection::endReading()
{
    if (m_db)
        SqlStatement::execute(m_db, "COMMIT");
}

} // namespace qm::library
