// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <sys/types.h>

namespace qm {

// A file could not be written; the message names the path and the system error.
class AtomicWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `contents` to `path` so that a reader sees either the old file or the
// whole new one: a temporary file in the same folder, created exclusively with
// `mode`, written, flushed to disk, then renamed over the destination. The
// temporary file's name is hidden and of a short fixed length, so every name
// the folder accepts can be written. A symbolic
// link at the destination is refused rather than followed (the rename would
// replace the link itself, and a store must not be pointed elsewhere by one).
// The folder must exist. The file gets exactly `mode`, whatever the umask:
// this is for the app's own files; a file for the user is written by
// writeUserFileAtomically. Throws AtomicWriteError.
void writeFileAtomically(const QString& path, const QByteArray& contents, mode_t mode = 0644);

// The same for `name` (a file name, never a path) directly in the folder open
// at the descriptor `folder`: a writer that opened its folder once, without
// following links, keeps writing there even when a path on the way to it is
// replaced by a link afterwards. `shownPath` is the path error messages name
// (the name itself when empty).
void writeFileAtomicallyAt(int folder, const QString& name, const QByteArray& contents, mode_t mode = 0644,
                           const QString& shownPath = QString());

// writeFileAtomically for a file written for the user (a transcript beside its
// source, an export, a translated document, a file the assistant writes): a
// file already there keeps its permission bits, so the new one is exactly as
// private as the old; a new file is created 0666 less the process's umask, as
// any program creates one, so a private umask keeps it private.
// Throws AtomicWriteError.
void writeUserFileAtomically(const QString& path, const QByteArray& contents);

// The same for `name` directly in the folder open at `folder`, as
// writeFileAtomicallyAt.
void writeUserFileAtomicallyAt(int folder, const QString& name, const QByteArray& contents,
                               const QString& shownPath = QString());

// Whether `name` (a file name, not a path) has the shape of the writer's
// temporary files, for any destination; the names earlier versions gave them
// count too. Every sweep of a whole folder matches through this one predicate,
// so a change of the writer's names reaches all of them.
bool isAtomicWriteTemporaryName(const QString& name);

// Removes the temporary files that writes to `path` left behind when their
// process died between creating and renaming them. Only regular files whose
// name has exactly the writer's temporary shape for this destination (or the
// shape earlier versions used) are removed; anything else in the folder stays. A store calls this when it
// starts, before its own first write. Returns how many files were removed.
int removeOrphanedTemporaryFiles(const QString& path);

// The time the file system stamps on a file written now: its coarse clock, so
// a file written after this call never carries an earlier time than it returns.
std::chrono::system_clock::time_point fileStampNow();

// When the item at `path` (a link itself, not followed) was last modified, on
// the file system's clock; none when nothing is there. A store's sweep leaves
// alone what was modified after the store started: a write of this run.
std::optional<std::chrono::system_clock::time_point> lastModified(const QString& path);

// Removes, directly in `folder`, the writer's temporary files of any
// destination that were last modified before `modifiedBefore`. A store whose
// folder holds one file per record calls this as it starts, with the time it
// started: a temporary that old belongs to no write of this run. Links and
// folders with a temporary's name are left alone, and nothing is followed.
// Returns how many files were removed.
int removeOrphanedTemporaryFilesIn(const QString& folder, std::chrono::system_clock::time_point modifiedBefore);

// The permission bits of the regular file at `path` (a link is not followed);
// none when no regular file is there.
std::optional<mode_t> permissionsOf(const QString& path);

// The mode the stores give their files.
inline constexpr mode_t privateFileMode = 0600;

} // namespace qm
