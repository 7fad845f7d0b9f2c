// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SeenMessageStore.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "base/MainThread.h"
#include "base/PrivateFolder.h"
#include "base/SerialWorkQueue.h"
#include "core/QuillmarshLog.h"
#include "link/LinkJson.h"

#include <QFileInfo>
#include <QJsonObject>

#include <cmath>
#include <mutex>
#include <optional>

namespace qm {

namespace {

// Far more than the ids of five minutes of a phone's messages (about fifty
// bytes each): a larger file is not this store's.
constexpr qint64 largestFile = 4 * 1024 * 1024;

// One JSON object: each accepted id as upper-case UUID text, with the time
// its message was made. Entries that do not have that form are skipped.
SeenMessageStore::Entries decode(const QByteArray& bytes)
{
    SeenMessageStore::Entries entries;
    const QJsonObject object = json::parseObject(bytes);
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto id = linkjson::parseUuidText(it.key());
        if (id && it.value().isDouble() && std::isfinite(it.value().toDouble()))
            entries.insert(*id, it.value().toDouble());
    }
    return entries;
}

QByteArray encode(const SeenMessageStore::Entries& entries)
{
    QJsonObject object;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        object.insert(linkjson::uuidText(it.key()), it.value());
    return json::write(object);
}

SeenMessageStore::Entries readEntries(const QString& path)
{
    removeOrphanedTemporaryFiles(path);
    // exists follows links, so a link whose target is gone looks like a missing file. The second
    // test sends it on to the read, which refuses links, so it is logged instead of passing for a
    // first run.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    QString failure;
    const auto bytes = readRegularFile(path, largestFile, FinalLink::refuse, &failure);
    if (!bytes) {
        QuillmarshLog::app.error(QStringLiteral("The phone link's seen messages at %1 were not read: %2")
                                     .arg(path, failure.isEmpty() ? QStringLiteral("too large") : failure));
        return {};
    }
    try {
        return decode(*bytes);
    } catch (const std::exception& error) {
        QuillmarshLog::app.error(QStringLiteral("The phone link's seen messages at %1 are damaged: %2")
                                     .arg(path, QString::fromUtf8(error.what())));
        return {};
    }
}

} // namespace

// The newest entries not yet written; the worker takes them, so a burst of
// saves costs one write.
struct SeenMessageStore::Pending {
    // Guards the slot below, which the main thread fills and the worker empties.
    std::mutex mutex;
    std::optional<Entries> entries;
};

SeenMessageStore::SeenMessageStore(QString path)
    : m_path(std::move(path)), m_pending(std::make_shared<Pending>()), m_queue(std::make_unique<SerialWorkQueue>())
{
}

SeenMessageStore::~SeenMessageStore()
{
    flush();
}

void SeenMessageStore::load(std::function<void(Entries)> done)
{
    // The job holds copies of the path and the callback, not the store, so `done` can still run
    // after the store is gone.
    m_queue->post([path = m_path, done = std::move(done)]() mutable {
        Entries entries = readEntries(path);
        postToMainThread([done = std::move(done), entries = std::move(entries)] { done(entries); });
    });
}

void SeenMessageStore::save(Entries entries)
{
    // A full slot means a job is queued that has not taken it yet, so replacing the contents is
    // enough. With saves A, B and C before the worker gets there, A posts the job, B and C only
    // replace, and the one write holds C.
    bool writeAsked = false;
    {
        std::lock_guard lock(m_pending->mutex);
        writeAsked = m_pending->entries.has_value();
        m_pending->entries = std::move(entries);
    }
    if (writeAsked)
        return;
    m_queue->post([path = m_path, pending = m_pending] {
        Entries newest;
        {
            std::lock_guard lock(pending->mutex);
            if (!pending->entries)
                return;
            newest = std::move(*pending->entries);
            // Emptied under the lock but before the write: a save that arrives during the write
            // finds the slot empty and posts a job of its own, and the main thread never waits for
            // the disk on this mutex.
            pending->entries.reset();
        }
        // The entries have already left the slot, so a failed write is not tried again; the file
        // changes with the next save, which carries a whole set.
        try {
            createPrivateFolder(QFileInfo(path).absolutePath());
            writeFileAtomically(path, encode(newest), privateFileMode);
        } catch (const AtomicWriteError& error) {
            QuillmarshLog::app.error(QStringLiteral("The phone link's seen messages were not saved: %1")
                                         .arg(QString::fromUtf8(error.what())));
        }
    });
}

void SeenMessageStore::flush()
{
    // Enough for the newest entries too, since a save that posted nothing left them to a job
    // already in the queue.
    m_queue->sync();
}

} // namespace qm
