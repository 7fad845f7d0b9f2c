// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistorySource.h"
#include "library/VideoMetadata.h"
#include "services/transcription/PublishedResult.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

class HistoryStore;
class TranscriptWriter;
class TranscriptionStatus;
struct HistoryItem;

// What becomes of a run's result: it is published on the status, saved in the
// library by the admission rules of its kind with its readable copy, and
// exported as SRT. The library store and the transcript writer are required;
// a missing one is a wiring fault, reported when first saving.
class TranscriptionResults {
public:
    // What a library save did: the record was written and listed, and, when
    // the item has a readable copy, whether that copy could not be written.
    struct Saved {
        bool saved = false;
        bool readableCopyFailed = false;
    };

    TranscriptionResults(TranscriptionStatus& status, HistoryStore* history, TranscriptWriter* transcriptWriter);

    // Publishes a run's result; `mediaPath` names the file it was transcribed from.
    void publishResult(const PublishedResult& result, const std::optional<QString>& mediaPath = std::nullopt);
    // Saves a result in the library by the admission rules of its kind and
    // tells what it saved. Blocking: the record is written on the calling
    // thread, then the main thread lists it and writes its readable copy.
    Saved saveToHistory(const PublishedResult& result, HistorySource kind, const QString& sourceName,
                       bool publishSavedID, const std::optional<QUuid>& folderID = std::nullopt,
                       const std::optional<QString>& folderName = std::nullopt,
                       const std::optional<VideoMetadata>& videoMetadata = std::nullopt,
                       const std::optional<QString>& audioPath = std::nullopt);
    // Writes the latest result as SRT beside the media file it came from,
    // never over an existing file. Blocking.
    void exportSRT(const QString& mediaPath);

private:
    Saved writeToLibrary(const HistoryItem& item, bool publishSavedID);

    TranscriptionStatus& m_status;
    HistoryStore* m_history;
    TranscriptWriter* m_transcriptWriter;
};

} // namespace qm
