// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/export/TranscriptExportFormat.h"

#include <QByteArray>
#include <QString>

namespace qm {

// The name a save dialog proposes: the item's source name made a safe single
// file-name component, then the format's extension ("talk.mp3" gives
// "talk.mp3.txt"; "../a/b" gives one name without a folder in it).
QString defaultTranscriptExportFileName(const HistoryItem& item, TranscriptExportFormat format);

// The file's bytes: the format's text in UTF-8 without a byte-order mark. The
// text file is exactly the item's text, with nothing added. Main thread (the
// Markdown labels and date follow the interface language).
QByteArray transcriptExportContents(const HistoryItem& item, TranscriptExportFormat format);

// Writes the export to `path` (in an existing folder) in one atomic step, so a
// failed write leaves a file already there as it was. Throws AtomicWriteError,
// whose message names the path and the system's reason.
void writeTranscriptExport(const QString& path, const HistoryItem& item, TranscriptExportFormat format);

} // namespace qm
