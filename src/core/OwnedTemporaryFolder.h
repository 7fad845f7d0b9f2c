// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace qm {

class FileLock;

// A folder of one run in the application's temporary folder that names its
// owner: its file ".owner" holds the process id of the process that made it
// and stays under an advisory lock (flock) for as long as this object lives.
// The kernel drops the lock with the process, so a sweep in any process can
// tell the folder of a live owner (another instance of the application on
// the same cache folder included) from one that a killed process left.
//
// The folder is made and locked under a hidden name (a dot before the
// prefix) and then renamed into place, so it never appears unowned under its
// prefix. Destroying the object removes the folder, then lets the lock go.
class OwnedTemporaryFolder final {
public:
    static constexpr const char* ownerFileName = ".owner";

    // Makes "<prefix><UUID>" (0700) in `parent`, the application's temporary
    // folder unless given. Throws std::system_error when it cannot, with the
    // place as its text.
    explicit OwnedTemporaryFolder(const QString& prefix, const QString& parent = {});
    ~OwnedTemporaryFolder();
    OwnedTemporaryFolder(const OwnedTemporaryFolder&) = delete;
    OwnedTemporaryFolder& operator=(const OwnedTemporaryFolder&) = delete;

    QString path() const { return m_path; }

    // What a sweep may do with `path`: `held` while a live process holds its
    // owner file; `unheld` when it has one that nobody holds (its owner was
    // killed); `unowned` when it is no owned folder (a file, a link, a folder
    // without an owner file, as earlier versions and other kinds make them).
    enum class Ownership { held, unheld, unowned };
    static Ownership ownershipOf(const QString& path);

    // Whether `path` is a half-made folder (made under its hidden name) that
    // nobody holds and that is at least a minute old: its maker was killed
    // before it was renamed into place.
    static bool isHalfMadeLeftover(const QString& path);

    // Removes the folders named "<prefix>..." in `parent` (the application's
    // temporary folder unless given) that carry an owner file nobody holds,
    // and the hidden half-made ones. Returns how many it removed. Touches the
    // disk.
    static int removeUnheld(const QString& prefix, const QString& parent = {});

private:
    QString m_path;
    // The owner file's lock, opened under the hidden name; it outlives the
    // rename, which keeps the file.
    std::unique_ptr<FileLock> m_owner;
};

} // namespace qm
