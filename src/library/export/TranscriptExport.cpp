// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/export/TranscriptExport.h"

#include "base/AtomicFile.h"
#include "core/SanitizedFileName.h"
#include "library/export/MarkdownText.h"
#include "library/export/SubtitleText.h"

namespace qm {

namespace {

// The same limit as the readable transcript copies of the library.
constexpr qsizetype fileNameLimit = 80;

// Turns an item and a format into a proposed file name, the file's bytes or a written file. One
// switch picks the text, which is then encoded and handed to the atomic write.
QString exportText(const HistoryItem& item, TranscriptExportFormat format)
{
    switch (format) {
    case TranscriptExportFormat::text: return item.text;
    case TranscriptExportFormat::markdown: return markdownText(item);
    case TranscriptExportFormat::srt: return srtText(item);
    case TranscriptExportFormat::vtt: return vttText(item);
    }
    // Reached only by a value outside the enumerators, which is exported as plain text.
    return item.text;
}

} // namespace

QString defaultTranscriptExportFileName(const HistoryItem& item, TranscriptExportFormat format)
{
    // The limit is applied to the source name alone; the extension is added afterwards, so
    // shortening cannot cut it off.
    return sanitizedFileName(item.sourceName, fileNameLimit) + u'.' + transcriptExportExtension(format);
}

QByteArray transcriptExportContents(const HistoryItem& item, TranscriptExportFormat format)
{
    return exportText(item, format).toUtf8();
}

void writeTranscriptExport(const QString& path, const HistoryItem& item, TranscriptExportFormat format)
{
    writeUserFileAtomically(path, transcriptExportContents(item, format));
}

} // namespace qm
