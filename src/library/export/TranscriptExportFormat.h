// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QString>

#include <array>

namespace qm {

// The file formats a transcript can be exported to, in menu order.
enum class TranscriptExportFormat { text, markdown, srt, vtt };

inline constexpr std::array<TranscriptExportFormat, 4> allTranscriptExportFormats{
    TranscriptExportFormat::text, TranscriptExportFormat::markdown, TranscriptExportFormat::srt,
    TranscriptExportFormat::vtt};

// The file-name extension without its dot: "txt", "md", "srt" or "vtt".
QString transcriptExportExtension(TranscriptExportFormat format);

// Whether `item` can be exported in `format`: the subtitle formats need at
// least one segment, the others are always available.
bool transcriptExportAvailable(const HistoryItem& item, TranscriptExportFormat format);

} // namespace qm
