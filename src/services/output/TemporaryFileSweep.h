// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AppFolders.h"
#include "core/TemporaryItemPrefix.h"

#include <QString>

namespace qm {

// Removes the items named with a prefix of TemporaryItemPrefix::swept of the application's temporary folder (folders
// with their contents) that were last modified at least `minimumAge` seconds
// ago; 0 removes them all. Items whose time cannot be read count as old. An
// owned folder (OwnedTemporaryFolder) goes by its owner instead of its age:
// it stays while a live process, this one or another on the same folder,
// holds it, and goes once its owner has ended. A symbolic link is removed
// itself, never what it points at, and nothing outside `folder` is touched.
// Returns how many were removed; every failure is skipped. Touches the disk.
int sweepTemporaryFiles(double minimumAge, const QString& folder = appTemporaryFolder());

} // namespace qm
