// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

namespace qm {

// The mode of a folder only its owner may enter, list or change.
inline constexpr mode_t privateFolderMode = 0700;

// Creates `path` and every missing folder above it with mode 0700 (never wider,
// whatever the umask): what the application keeps under the user's home names
// files and links the user worked on, and the base folders' own rule is 0700
// for a folder an application creates. Folders that exist keep their mode.
// True when `path` is a folder afterwards (a symbolic link to one counts).
bool createPrivateFolder(const QString& path);

// Creates the missing folders as createPrivateFolder does, for a caller that
// reports why: 0, or the errno of the first folder that could not be made,
// which `failedFolder` (when given) then names.
int createMissingPrivateFolders(const QString& path, QString* failedFolder = nullptr);

} // namespace qm
