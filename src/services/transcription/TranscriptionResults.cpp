// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionResults.h"

#include "base/MainThreadWait.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryItem.h"
#include "library/HistoryStore.h"
#include "services/output/TranscriptText.h"
#include "services/output/TranscriptWriter.h"
#include "services/transcription/HistoryAdmission.h"
#include "services/transcription/SrtExport.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/transcription/TranscriptResultText.h"

#include <QFileInfo>

namespace qm {

namespace {

// Delivers a finished transcription to the status for display, to the library as a record with a
// readable copy, and on request to an SRT file. Publishing and saving are separate steps that both
// take the result as an argument. The SRT export takes none: it reads the segments and media path
// back from the status, so it works on the result published last.
std::vector<HistorySegment> historySegments(const PublishedResult& result)
{
    std::vector<HistorySegment> segments;
    segments.reserve(result.segments.size());
    // One index serves both lists, so segments and labels must be in the same order; a shorter
    // label list leaves the last segments without a speaker.
    for (std::size_t i = 0; i < result.segments.size(); ++i)
        segments.push_back(historySegment(int(i), result.segments[i], result.speakerLabels));
    return segments;
}

} // namespace

// The history and writer pointers are only stored here and first needed in writeToLibrary;
// publishing and the SRT export do not use them.
TranscriptionResults::TranscriptionResults(TranscriptionStatus& status, HistoryStore* history,
                                           TranscriptWriter* transcriptWriter)
    : m_status(status), m_history(history), m_transcriptWriter(transcriptWriter)
{
}

void TranscriptionResults::publishResult(const PublishedResult& result, const std::optional<QString>& mediaPath)
{
    // The fields change together, so text, segments, labels and media path describe the same
    // result.
    m_status.change([&](TranscriptionState& s) {
        s.latestTranscript = result.text;
        s.latestSegments = result.segments;
        s.detectedLanguage = result.language;
        s.speakerLabels = result.speakerLabels;
        // Made absolute now, so a relative path still names the same file if the working directory
        // changes before exportSRT compares it.
        s.latestMediaPath = mediaPath ? std::optional(QFileInfo(*mediaPath).absoluteFilePath()) : std::nullopt;
    });
}

TranscriptionResults::Saved TranscriptionResults::saveToHistory(const PublishedResult& result, HistorySource kind, const QString& sourceName,
                                         bool publishSavedID, const std::optional<QUuid>& folderID,
                                         const std::optional<QString>& folderName,
                                         const std::optional<VideoMetadata>& videoMetadata,
                                         const std::optional<QString>& audioPath)
{
    // A result that is not admitted returns a default Saved and leaves the status alone, so no
    // failure is shown. The setting is read at each save.
    if (!historyadmission::admits(kind, result.text, SettingsKeys::keepDictationsInHistory.read()))
        return {};
    // Other kinds of source drop the folder even when the caller passes one.
    const bool keepsFolder = kind == HistorySource::file || kind == HistorySource::url;
    HistoryItem item;
    item.sourceName = sourceName;
    item.sourceType = kind;
    item.language = result.language;
    // The item names the model that really ran: a fallback engine is not the
    // Whisper variant the settings name.
    item.model = result.model.isEmpty() ? m_status.state().currentModel : result.model;
    item.text = result.text;
    item.segments = historySegments(result);
    item.folderID = keepsFolder ? folderID : std::nullopt;
    item.folderName = keepsFolder ? folderName : std::nullopt;
    item.videoMetadata = videoMetadata;
    item.audioPath = audioPath;
    return writeToLibrary(item, publishSavedID);
}

TranscriptionResults::Saved TranscriptionResults::writeToLibrary(const HistoryItem& item, bool publishSavedID)
{
    // Both collaborators are asked for before the record is written, so a missing one is met
    // before the disk is touched.
    HistoryStore& store = requiredCollaborator(m_history, "TranscriptionResults", "history");
    TranscriptWriter& writer = requiredCollaborator(m_transcriptWriter, "TranscriptionResults", "transcriptWriter");
    HistoryItem normalized = item;
    normalized.normalizeText();
    // The record is written here, on the run's worker, so the main thread
    // never waits for the disk; it is listed only once it is written, so a
    // failed write lists nothing and a listed item is always on disk. The
    // list and the readable copy belong to the main thread.
    const std::optional<QString> writeFailure = store.writeNewRecord(normalized);
    std::optional<CausedFailure> failure;
    bool copyFailed = false;
    // The lambda captures locals by reference, which holds only because this call waits for it to
    // finish; it also makes failure and copyFailed ready to read afterwards.
    runOnMainThreadAndWait([&] {
        if (writeFailure) {
            store.reportFailedSave(normalized, *writeFailure);
            // Read straight after the report, since the store's error can carry a cause that the
            // plain write message lacks; without one, that message stands alone.
            failure = store.lastSaveError().value_or(CausedFailure{*writeFailure, std::nullopt});
            return;
        }
        store.listNewRecord(normalized);
        // The writer has logged why a copy the item should have was not written.
        copyFailed = !writer.write(item) && transcripttext::qualifies(item);
    });
    if (failure) {
        m_status.change([&](TranscriptionState& s) {
            s.setFailure(formatPlaceholders(localizedFromDefaults(u"Failed: %@"_qs), {failure->message}), failure->cause);
        });
        return {};
    }
    // The id is published after the record is written and listed, so code that reacts to it can
    // find the item.
    if (publishSavedID)
        m_status.change([&](TranscriptionState& s) { s.lastSavedHistoryID = item.id; });
    return {true, copyFailed};
}

void TranscriptionResults::exportSRT(const QString& mediaPath)
{
    // One copy of the state supplies both segments and media path, so a result published meanwhile
    // cannot mix with this one.
    const TranscriptionState current = m_status.state();
    m_status.setProgressNote(exportSrtBesideMedia(mediaPath, current.latestSegments, current.latestMediaPath).note);
}

} // namespace qm
