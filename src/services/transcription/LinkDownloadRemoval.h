// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Removes what a link run downloaded once the run is over. Audio that the
// helper fetched lies in a private folder of its own in the application's
// temporary folder, named like the file ("ostrel-<UUID>/ostrel-<UUID>.m4a"):
// that whole folder goes, and nothing beside it. Any other download (a plain
// fetch, or audio that preparation converted elsewhere) is removed with only
// its own companion files. Failures are ignored. Touches the disk: not for
// the main thread.
void removeLinkDownload(const QString& audioFile);

} // namespace qm
