// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// Why the file entry cannot open a media path although the file may well be
// there, or nothing when the path reaches its file or the file is simply gone.
// Paths are text here: a name whose bytes are not valid UTF-8 arrives with
// U+FFFD in their place and names no file, and a path longer than the system
// opens (a deep folder drop) cannot be opened at all. The reason is the user's
// text in the interface language. Any thread.
std::optional<QString> unreachableMediaPathReason(const QString& path);

} // namespace qm
