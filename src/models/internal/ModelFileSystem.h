// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <sys/stat.h>

// Small POSIX helpers shared by the model installer: link-aware status
// readings, link resolution and a walk that never follows links.
namespace qm::modelfs {

// lstat(2) of the path itself; no value when it cannot be read.
std::optional<struct stat> linkStatus(const QString& path);

bool isRegularFileNotLink(const QString& path);
bool exists(const QString& path);

// The path with every symbolic link resolved; no value when it cannot be.
std::optional<QString> resolved(const QString& path);

// True when `path` is `root` or lies below it; both must be cleaned paths.
bool isWithin(const QString& path, const QString& root);

enum class WalkStep { Continue, Stop };
// Visits every entry below `directory`, hidden ones included, without
// following links into directories. The callback receives the entry's path and
// its lstat reading (no value when it cannot be read).
void walk(const QString& directory,
          const std::function<WalkStep(const QString& path, const std::optional<struct stat>& status)>& visit);

// Removes a file, link or whole directory tree; errors are ignored.
void removeTree(const QString& path);

// Throws std::system_error carrying the path.
[[noreturn]] void throwPosix(int error, const QString& what, const QString& path);

} // namespace qm::modelfs
