// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Removes an output's state folder without ever following a link: a symbolic
// link (or any other non-folder) at the path is unlinked itself, and only a
// real folder is removed with its content. A missing path is no error.
// Throws std::filesystem::filesystem_error.
void removeStateFolder(const QString& path);

// Whether a real folder (not a link to one) exists at `path`.
bool isRealFolder(const QString& path);

} // namespace qm
