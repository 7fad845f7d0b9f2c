// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AppFolders.h"

#include <QString>

namespace qm {

// Every temporary file or folder the application leaves behind carries this prefix.
inline constexpr char16_t temporaryItemPrefix[] = u"ostrel-";

// Removes the prefixed items of the application's temporary folder (folders
// with their contents) that were last modified at least `minimumAge` seconds
// ago; 0 removes them all. Items whose time cannot be read count as old.
// Returns how many were removed; every failure is skipped. Touches the disk.
int sweepTemporaryFiles(double minimumAge, const QString& folder = appTemporaryFolder());

} // namespace qm
