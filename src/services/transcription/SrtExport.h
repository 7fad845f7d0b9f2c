// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// How an SRT export beside a media file ended: the file written (when saved)
// and the progress note that tells the user.
struct SrtExportOutcome {
    bool saved = false;
    QString path;
    QString note; // "SRT saved: talk.srt" or "SRT export failed: …"
};

// Writes the subtitles of a result beside the media file it transcribed, named
// after the media ("talk.mp4" gives "talk.srt"). An existing file is never
// replaced: the export takes "talk (2).srt" and so on, created exclusively and
// written through a temporary copy, so a failure leaves no file at all.
// Refused (with the failure note and no file) when there are no segments or
// when `transcribedMediaPath`, the media the result's job transcribed, is not
// `mediaPath` (absent for a result that came from no file). Blocking file work:
// call it off the main thread.
SrtExportOutcome exportSrtBesideMedia(const QString& mediaPath, const std::vector<TranscriptionSegment>& segments,
                                      const std::optional<QString>& transcribedMediaPath);

} // namespace qm
