// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm::MediaDownloader {

// The longest file name the file systems of this platform take, in bytes.
inline constexpr qsizetype maximumFileNameBytes = 255;

// The base name of a saved video: the title cleaned for a file name (no path
// separators, colons or control characters, single spaces, at most 120
// characters, "video" when nothing usable is left) followed by " [id]" when the
// site gave an id, cleaned the same way. The result is never "." or "..".
QString fileBaseName(const QString& title, const std::optional<QString>& id);

// `base` + `tail`, the base cut at a character boundary so that the whole name
// fits in 255 bytes of UTF-8.
QString fittedFileName(const QString& base, const QString& tail);

// Moves `source` into `folder` under the first free name of base + suffix +
// "." + extension, then base + suffix + " (2)." + extension and so on. The
// move itself refuses to replace anything (renameat2 with RENAME_NOREPLACE),
// so a file that appears meanwhile is never overwritten: the next number is
// taken instead. Returns the new path; throws std::runtime_error with the
// system's reason when the move fails for another reason.
QString moveToFreeName(const QString& source, const QString& folder, const QString& base, const QString& suffix,
                       const QString& extension);

} // namespace qm::MediaDownloader
