// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryIndex.h"

#include "base/PrivateFolder.h"
#include "core/QuillmarshLog.h"
#include "library/internal/ItemBlob.h"
#include "platform/StandardFolders.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Raised whenever the layout of the tables or of the item blob changes: a
// database of another version is made again, never read.
constexpr int schemaVersion = 1;

qint64 nanoseconds(const struct timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// One prepared statement, finalised when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }
    // SQLITE_ROW, SQLITE_DONE or the error.
    int step() const { return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    void reset() const { sqlite3_reset(m_statement); }

    void bind(int index, const QByteArray& text) const
    {
        sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int index, const QByteArray& bytes) const
    {
        sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) const { sqlite3_bind_int64(m_statement, index, value); }

    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
            sqlite3_column_bytes(m_statement, column));
    }
    QByteArray blob(int column) const
    {
        // Read the pointer first: asking for the size first may convert the value.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QByteArray(data, sqlite3_column_bytes(m_statement, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt* m_statement = nullptr;
};

bool execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

LibraryIndex::FileStamp stampOfRow(const Statement& row)
{
    return {row.integer(1), row.integer(2), row.integer(3), quint64(row.integer(4)), quint64(row.integer(5))};
}

} // namespace

std::optional<LibraryIndex::FileStamp> LibraryIndex::stampOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{qint64(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim),
        quint64(status.st_ino), quint64(status.st_dev)};
}

QString LibraryIndex::defaultFile()
{
    return StandardFolders::cache() + QStringLiteral("/Quillmarsh/library-index.sqlite");
}

LibraryIndex::LibraryIndex(QString file)
    : m_file(std::move(file))
{
    if (open() && hasThisSchema())
        return;
    close();
    removeFiles();
    m_rebuilt = true;
    if (!open() || !createSchema()) {
        QuillmarshLog::history.error(QStringLiteral("LibraryIndex: the index could not be made; the library is read from its files."));
        close();
        removeFiles();
    }
}

LibraryIndex::~LibraryIndex()
{
    close();
}

bool LibraryIndex::open()
{
    // The index holds every transcript's text: only the user may read it,
    // and a link in its place is never followed.
    if (!createPrivateFolder(QFileInfo(m_file).path()))
        return false;
    const int fd = ::open(QFile::encodeName(m_file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool private_ = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!private_)
        return false;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(m_file).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    // A rollback journal and plain reads: no file of the index is mapped into
    // memory, so a file cut or replaced by another process can never fault
    // this one. A lost last transaction costs a re-read of a few files.
    return execute(m_db, "PRAGMA journal_mode=DELETE") && execute(m_db, "PRAGMA synchronous=NORMAL");
}

bool LibraryIndex::hasThisSchema()
{
    const Statement version(m_db, "PRAGMA user_version");
    if (version.step() != SQLITE_ROW || version.integer(0) != schemaVersion)
        return false;
    const Statement records(m_db, "SELECT path, size, modified, changed, inode, device, item FROM records LIMIT 1");
    const int step = records.step();
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

bool LibraryIndex::createSchema()
{
    return execute(m_db,
        "BEGIN;"
        "CREATE TABLE records(path TEXT PRIMARY KEY, size INTEGER NOT NULL, modified INTEGER NOT NULL,"
        " changed INTEGER NOT NULL, inode INTEGER NOT NULL, device INTEGER NOT NULL, item BLOB NOT NULL);"
        "PRAGMA user_version=1;"
        "COMMIT;");
}

void LibraryIndex::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void LibraryIndex::removeFiles() const
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(m_file + QLatin1String(suffix));
}

void LibraryIndex::markStale(const char* why)
{
    QuillmarshLog::history.error(QStringLiteral("LibraryIndex: %1; the index is removed and made again at the next start.")
                                     .arg(QLatin1String(why)));
    close();
    removeFiles();
}

// Decodes the blobs of a batch on a few threads: decoding, not reading, is
// most of a start's work. Each item goes to `take` in the batch's order.
static void decodeBatch(std::vector<std::pair<QString, QByteArray>>& batch,
    const std::function<void(const QString&, HistoryItem)>& take)
{
    const std::size_t count = batch.size();
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::optional<HistoryItem>> decoded(count);
    const auto decodeEvery = [&](std::size_t first) {
        for (std::size_t i = first; i < count; i += threads)
            decoded[i] = library::decodeItemBlob(batch[i].second);
    };
    std::vector<std::future<void>> others;
    for (std::size_t t = 1; t < threads && t < count; ++t)
        others.push_back(std::async(std::launch::async, decodeEvery, t));
    decodeEvery(0);
    for (std::future<void>& other : others)
        other.get();
    for (std::size_t i = 0; i < count; ++i) {
        if (decoded[i])
            take(batch[i].first, std::move(*decoded[i]));
    }
    batch.clear();
}

void LibraryIndex::takeCurrent(
    const QHash<QString, FileStamp>& listed, const std::function<void(const QString&, HistoryItem)>& take)
{
    if (!m_db)
        return;
    constexpr std::size_t batchSize = 128; // bounds the blobs held at once
    std::vector<std::pair<QString, QByteArray>> batch;
    batch.reserve(batchSize);
    const Statement rows(m_db, "SELECT path, size, modified, changed, inode, device, item FROM records");
    int step = SQLITE_ERROR;
    while ((step = rows.step()) == SQLITE_ROW) {
        QString path = rows.text(0);
        const auto found = listed.constFind(path);
        if (found == listed.constEnd() || *found != stampOfRow(rows))
            continue;
        batch.emplace_back(std::move(path), rows.blob(6));
        if (batch.size() == batchSize)
            decodeBatch(batch, take);
    }
    decodeBatch(batch, take);
    if (step != SQLITE_DONE)
        QuillmarshLog::history.info(QStringLiteral("LibraryIndex: reading stopped (%1); the other records are read from their files.")
                                        .arg(QString::fromUtf8(sqlite3_errstr(step))));
}

bool LibraryIndex::update(const std::vector<Entry>& entries, const QSet<QString>& present)
{
    if (!m_db)
        return false;
    if (!execute(m_db, "BEGIN IMMEDIATE")) {
        markStale("it could not be written");
        return false;
    }
    bool written = true;
    {
        const Statement insert(m_db, "INSERT OR REPLACE INTO records(path, size, modified, changed, inode, device, item)"
                                     " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        written = insert.isValid();
        for (const Entry& entry : entries) {
            if (!written)
                break;
            insert.bind(1, entry.path.toUtf8());
            insert.bind(2, entry.stamp.size);
            insert.bind(3, entry.stamp.modifiedNs);
            insert.bind(4, entry.stamp.changedNs);
            insert.bind(5, qint64(entry.stamp.inode));
            insert.bind(6, qint64(entry.stamp.device));
            insert.bindBlob(7, library::encodeItemBlob(*entry.item));
            written = insert.step() == SQLITE_DONE;
            insert.reset();
        }
        QStringList gone;
        const Statement paths(m_db, "SELECT path FROM records");
        int step = SQLITE_ERROR;
        while (written && (step = paths.step()) == SQLITE_ROW) {
            if (!present.contains(paths.text(0)))
                gone.append(paths.text(0));
        }
        written = written && step == SQLITE_DONE;
        const Statement remove(m_db, "DELETE FROM records WHERE path = ?1");
        for (const QString& path : gone) {
            if (!written)
                break;
            remove.bind(1, path.toUtf8());
            written = remove.step() == SQLITE_DONE;
            remove.reset();
        }
    }
    if (written && execute(m_db, "COMMIT"))
        return true;
    execute(m_db, "ROLLBACK");
    markStale("it could not be written");
    return false;
}

int LibraryIndex::entryCount()
{
    if (!m_db)
        return 0;
    const Statement count(m_db, "SELECT count(*) FROM records");
    return count.step() == SQLITE_ROW ? int(count.integer(0)) : 0;
}

} // namespace qm
