// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qm {

// The store keeps no size limits; this bound only keeps a read's arithmetic
// in range (256 TiB).
inline constexpr qint64 storedFileLimit = qint64(1) << 48;

// The file steps of the chat store's changes, behind one small interface so
// that a test can fail any of them. Each throws on failure.
class ChatFileOperations {
public:
    virtual ~ChatFileOperations() = default;

    // Copies the folder `from` with everything in it to `to`, which must not
    // exist; files come out 0600 and folders 0700. A symbolic link anywhere
    // in the tree fails the copy: the store makes none.
    virtual void copyTree(const QString& from, const QString& to) = 0;
    // Removes `path` and everything in it; links are removed, never followed.
    virtual void removeTree(const QString& path) = 0;
    // Swaps the two directory entries in one atomic step, or throws the
    // system's error; never falls back to two moves.
    virtual void exchange(const QString& first, const QString& second) = 0;
    // Writes `contents` atomically as a 0600 file.
    virtual void write(const QString& path, const QByteArray& contents) = 0;
};

} // namespace qm
