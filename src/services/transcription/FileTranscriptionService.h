// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/VideoMetadata.h"
#include "services/transcription/PublishedResult.h"
#include "speech/diarization/DiarSpan.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace qm {

class FileTranscriptionEngines;
class GigaAMRecognizer;
class TranscriptionJobs;
class TranscriptionResults;
class TranscriptionStatus;
class WhisperModelHost;

// The file entry: a local audio or video file transcribed into the library,
// one run at a time per call (see `MediaTranscription`), and a file's speaker
// turns transcribed one by one. It works with the transcription's status,
// jobs, Whisper-family model host and results, which outlive it, and its
// engines, required: a missing one is a wiring fault, reported when first
// transcribing.
class FileTranscriptionService {
public:
    struct Parts {
        TranscriptionStatus& status;
        TranscriptionJobs& jobs;
        WhisperModelHost& whisperModels;
        TranscriptionResults& results;
    };

    FileTranscriptionService(Parts parts, std::shared_ptr<FileTranscriptionEngines> engines);

    // Transcribes one local audio or video file into the library and tells
    // whether a transcript was saved. `title` none: the file name without its
    // extension. Never throws. Blocking: call it from a worker thread.
    bool transcribeMedia(const QString& mediaPath, const std::optional<QString>& title = std::nullopt,
                         const std::optional<QUuid>& folderID = std::nullopt,
                         const std::optional<QString>& folderName = std::nullopt,
                         const std::optional<VideoMetadata>& videoMetadata = std::nullopt, bool publishSavedID = true,
                         std::stop_token token = {});

    // A file's speaker turns transcribed one by one with `engine`: each
    // speaker's nearby turns merged, every piece of at least 0.2 s recognised
    // under the engine's lane, one labelled segment per turn that gave text.
    // None when no turn gave text (the caller then transcribes the whole file).
    // Throws CancellationError once `token` stops: a cancelled run keeps none
    // of its pieces. Blocking; the job's own token.
    std::optional<PublishedResult> transcribeSpeakerSpans(std::vector<DiarSpan> turns, std::span<const float> samples,
                                                          GigaAMRecognizer& engine,
                                                          const std::optional<QString>& languageCode,
                                                          bool allowsDownload, std::stop_token token);
    // An engine's progress text for one piece, "<text> (<position + 1>/<count>)".
    static QString spanProgressNote(const QString& text, int position, int count);

    // What a run works with.
    TranscriptionStatus& status() { return m_parts.status; }
    TranscriptionJobs& jobs() { return m_parts.jobs; }
    WhisperModelHost& whisperModels() { return m_parts.whisperModels; }
    TranscriptionResults& results() { return m_parts.results; }

private:
    Parts m_parts;
    std::shared_ptr<FileTranscriptionEngines> m_engines;
};

} // namespace qm
