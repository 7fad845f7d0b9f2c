// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// What the automatic export after a saved job writes, and where.
struct AutoExportOptions {
    bool writeText = false;      // the transcript as "<title>.txt"
    bool writeSubtitles = false; // the segments as "<title>.srt", when there are any
    QString folder;

    // "export.autoTXT", "export.autoSRT", and "export.autoFolderPath" or, when
    // that is empty, the "Auto Exports" folder under the application's
    // Documents folder. Any thread.
    static AutoExportOptions fromSettings();
};

// Writes the export files of a saved job: the folder is created when missing,
// the base name is the sanitised title ("Transcript" for a blank one), and the
// .txt/.srt pair takes the first free " (n)" name together, so an earlier
// job's files are never replaced. Each file appears whole or not at all.
// Returns none on success (or when nothing is to be written), else the note
// "Auto-export failed: …" for the first failure, which is also logged; files
// written before it stay. Never throws. Blocking file work: call it off the
// main thread.
std::optional<QString> autoExport(const QString& text, const std::vector<TranscriptionSegment>& segments,
                                  const QString& title, const AutoExportOptions& options);

} // namespace qm
