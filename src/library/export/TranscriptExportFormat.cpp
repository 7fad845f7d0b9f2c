// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/export/TranscriptExportFormat.h"

namespace qm {

// Gives each format its extension and tells whether an item has the content that format needs.
QString transcriptExportExtension(TranscriptExportFormat format)
{
    switch (format) {
    case TranscriptExportFormat::text: return QStringLiteral("txt");
    case TranscriptExportFormat::markdown: return QStringLiteral("md");
    case TranscriptExportFormat::srt: return QStringLiteral("srt");
    case TranscriptExportFormat::vtt: return QStringLiteral("vtt");
    }
    // A value outside the enumerators gets the extension of the plain text format.
    return QStringLiteral("txt");
}

bool transcriptExportAvailable(const HistoryItem& item, TranscriptExportFormat format)
{
    switch (format) {
    // Cues are made from segments alone, so without any there would be nothing to show.
    case TranscriptExportFormat::srt:
    case TranscriptExportFormat::vtt: return !item.segments.empty();
    case TranscriptExportFormat::text:
    case TranscriptExportFormat::markdown: return true;
    }
    return true;
}

} // namespace qm
