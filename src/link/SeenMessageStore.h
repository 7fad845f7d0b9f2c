// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace qm {

class SerialWorkQueue;

// The replay guard's memory across restarts: the ids of the messages this
// computer accepted within their validity window, with the time each was
// made, kept in one private file. A handshake recorded on the network and
// played back after the application restarted is then refused like any
// other repeat. The file is read and written on a worker of its own, each
// write atomic; the main thread hands over what the guard holds and hears
// the loaded ids back. Main thread only, apart from the worker.
class SeenMessageStore {
public:
    using Entries = QHash<QUuid, double>; // id -> created, seconds since 2001-01-01 UTC

    explicit SeenMessageStore(QString path);
    // Lets the write asked for last reach the disk first.
    ~SeenMessageStore();
    SeenMessageStore(const SeenMessageStore&) = delete;
    SeenMessageStore& operator=(const SeenMessageStore&) = delete;

    // Reads the file on the worker; `done` runs on the main thread with what
    // it held. A missing file holds nothing; one that cannot be read is
    // logged and counts as empty, and the next write replaces it.
    void load(std::function<void(Entries)> done);
    // Makes `entries` the file's contents, off the main thread. Saves that
    // come faster than the disk are written once, with the newest entries.
    void save(Entries entries);
    // Blocks until the last save asked for has been written: for the end of
    // the process.
    void flush();

    const QString& path() const { return m_path; }

private:
    struct Pending;

    QString m_path;
    std::shared_ptr<Pending> m_pending;
    std::unique_ptr<SerialWorkQueue> m_queue;
};

} // namespace qm
