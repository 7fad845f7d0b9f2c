// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace qm {

// What the file system reports about one path, without following a link.
struct FileStat {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::optional<std::int64_t> birthTimeNanoseconds; // absent where the file system keeps none
    std::int64_t modificationTimeNanoseconds = 0;
    bool isSymbolicLink = false;
};

using FileStatReader = std::function<std::optional<FileStat>(const QString& path)>;

// Whether the file now at a path is the one that was there before: the device,
// the inode and the creation time. Where the file system records no creation
// time, the modification time (to the nanosecond) stands in for it; a rename
// keeps both, and a new file at the same place differs in inode or time.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t inode = 0;
    std::int64_t createdAtNanoseconds = 0;

    // Nothing when the path cannot be read.
    static std::optional<FileIdentity> of(const QString& path, const FileStatReader& reader = systemFileStat);
    static FileIdentity of(const FileStat& stat);
    // statx(2) of the path itself (a link is not followed).
    static std::optional<FileStat> systemFileStat(const QString& path);

    bool operator==(const FileIdentity&) const = default;
};

} // namespace qm
