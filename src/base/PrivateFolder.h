// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Creates `path` and every missing folder above it with mode 0700 (never wider,
// whatever the umask): what the application keeps under the user's home names
// files and links the user worked on, and the base folders' own rule is 0700
// for a folder an application creates. Folders that exist keep their mode.
// True when `path` is a folder afterwards (a symbolic link to one counts).
bool createPrivateFolder(const QString& path);

} // namespace qm
