// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>

namespace qm {

// An advisory lock (flock) on one file, so that one holder at a time among
// every thread and process that locks the same path does what it guards. The
// kernel drops the lock with the process that held it, so a killed holder
// never blocks the next; the file itself stays (removing it would let two
// processes lock two different files). A link in the file's place is refused
// rather than followed, the file is made 0600, and the descriptor is closed in
// child processes, which therefore never hold the lock.
//
// Each object is its own opening: two objects on one path exclude each other
// even in one process. Destroying the object releases the lock.
class FileLock final {
public:
    // How the file is opened: made when missing (`create`), made and never
    // one already there (`createNew`), or only one already there (`existing`).
    enum class Opening { create, createNew, existing };
    enum class Result { taken, heldElsewhere, failed };

    explicit FileLock(QString path, Opening opening = Opening::create);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file without locking it, when not open yet; false (with
    // error()) when it cannot. tryLock and lock open it themselves.
    bool open();
    // Takes the lock, waiting at most `wait` for another holder to let go.
    Result tryLock(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // Takes the lock, waiting as long as another holds it.
    Result lock();
    // Lets the lock go and closes the file.
    void release();

    bool isHeld() const { return m_held; }
    // The open file, -1 before open(): a holder may write a note into it.
    int descriptor() const { return m_descriptor; }
    // The errno of the last failure.
    int error() const { return m_error; }
    const QString& path() const { return m_path; }

private:
    Result failed(int error);

    QString m_path;
    Opening m_opening;
    int m_descriptor = -1;
    int m_error = 0;
    bool m_held = false;
};

} // namespace qm
