// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/DownloadStage.h"
#include "services/media/ProgressLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::MediaDownloader {

class LineSink;

// Reading the link-download helper's output: plain substring searches and
// splits, no regular expressions, since they run on every progress line.

// A chunk of helper output as text; none when it is empty or not valid UTF-8.
std::optional<QString> decodeChunk(const QByteArray& chunk);

// Appends a chunk of a helper stream to `sink` as one piece, line breaks
// included. An empty chunk, or one that is not valid UTF-8, adds nothing.
void collectText(const QByteArray& chunk, LineSink& sink);

// The non-empty lines of a chunk, split at every line-break character
// (LF, VT, FF, CR, CR LF, NEL, LS, PS).
QStringList splitLines(const QString& text);

// The track a "Destination:" or "has already been downloaded" line names: the
// picture when it holds ".f<pictureId>.", else the sound for ".f<soundId>.",
// else a single file. None for any other line.
std::optional<DownloadStage> stageForLine(const QString& line, const std::optional<QString>& pictureId,
                                          const std::optional<QString>& soundId);

// "[download]  45.3% of 12.34MiB at …" gives 45 and 12,939,427 bytes; an
// estimated total ("~12.34MiB") gives no size; a line without "%" gives none.
std::optional<ProgressLine> parseProgressLine(const QString& line);

// "12.34MiB", "1.5GiB", "500KB", "512B" … as a byte count, truncated toward zero.
std::optional<qint64> parseByteCount(const QString& token);

// The status text of a video download for a stage and percent, with the
// total size when known, in the interface language.
QString progressText(DownloadStage stage, qint64 percent, std::optional<qint64> totalBytes);

// The first path whose file name holds ".f<formatId>." (the video flow names
// each track "track.f<id>.<ext>"), or none.
std::optional<QString> trackFile(const QString& formatId, const QStringList& paths);

// Moves a file; returns the destination. Throws std::runtime_error with the
// system's reason when the move fails (also when the destination exists).
QString moveItem(const QString& source, const QString& destination);

} // namespace qm::MediaDownloader
