// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileLock.h"

#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;
class QLocalSocket;

namespace qm {

// Keeps the application to one running instance per user and configuration
// folder: two instances would each write their whole copy of the settings, and
// the last writer would win. The first start holds an advisory lock on a file
// in the runtime folder and listens on a local socket beside it; a later start
// finds the lock taken, asks the running instance through the socket to show
// its window and ends. The kernel drops the lock with the process that held
// it, so the lock file of a process that died never blocks a start; its stale
// socket is replaced. The lock file itself stays (removing it would let two
// processes lock two different files).
//
// The socket accepts only processes of the same user: it lives in a folder
// only the user can enter, is created for the user alone, and a connection
// from another user is closed unanswered.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // Where the lock file and the socket live.
    struct Location {
        QString lockPath;
        QString socketPath;
    };

    // $XDG_RUNTIME_DIR when it is a folder of this user, otherwise "run" in
    // the application's data folder (created 0700); the names carry a digest
    // of the user's id and the configuration folder, so each home has its own.
    static Location standardLocation();

    enum class Role {
        primary,    // this process is the one instance and listens for others
        handedOver, // another instance runs and took the request
        unanswered, // another instance holds the lock but did not take the request
        unguarded,  // the lock cannot be taken at all (see failure())
    };

    explicit SingleInstanceGuard(Location location = standardLocation(), QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // Takes the lock, or hands the request to the instance holding it. A lock
    // held by an instance that is still starting (not listening yet) or just
    // ending is tried again until `bound` runs out. Blocks the calling thread;
    // the entry point calls it before anything else runs.
    Role claim(std::chrono::milliseconds bound);

    // Why the lock could not be taken, after `unguarded`.
    QString failure() const { return m_failure; }
    const Location& location() const { return m_location; }

signals:
    // Another start asked this instance to show its window.
    void activationRequested();

private:
    enum class LockResult { taken, heldElsewhere, failed };
    LockResult tryLock();
    bool listen();
    bool handOver(std::chrono::milliseconds bound) const;
    void acceptConnections();
    void answer(QLocalSocket* socket);

    Location m_location;
    FileLock m_lock;
    QLocalServer* m_server = nullptr;
    QString m_failure;
};

} // namespace qm
