// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CitedFileVerdict.h"

#include <QString>

#include <optional>

namespace qm {

// Looks at a file a citation would open, before anything hands it to the
// desktop: it is opened without following a link, must be a regular file
// without execute permission whose name and content are no program, script or
// launcher, and, when `expectedSha256` is given, its bytes must hash to it
// (lower-case hexadecimal). Reads the whole file: a worker's job, never the
// main thread's. Never throws.
CitedFileVerdict checkCitedFile(const QString& path, const std::optional<QString>& expectedSha256);

} // namespace qm

#include "library/AssistantRAGCitation.h"

namespace qm {

// The file a document citation would open, looked at as above. A document
// that is also a chat attachment opens the application's own stored copy when
// the host has one (`storedCopy`), otherwise the file at its path, and either
// must hold the content digest saved with the citation. A plain document is
// looked at without a digest. A citation with no file URL is missing.
CitedFileVerdict checkCitationFile(const AssistantRAGCitation& citation, const std::optional<QString>& storedCopy);

} // namespace qm
