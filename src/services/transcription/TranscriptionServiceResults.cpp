// SPDX-License-Identifier: GPL-3.0-or-later
// The transcription service's results: publishing, saving in the library and
// SRT export.
#include "services/transcription/TranscriptionService.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryItem.h"
#include "library/HistoryStore.h"
#include "services/TranscriptWriter.h"
#include "services/internal/MainThreadWait.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm {

namespace {

qsizetype wordCount(const QString& text)
{
    static const QRegularExpression space(u"\\s+"_qs, QRegularExpression::UseUnicodePropertiesOption);
    return text.split(space, Qt::SkipEmptyParts).size();
}

bool admitted(HistorySource kind, qsizetype words)
{
    switch (kind) {
    case HistorySource::dictation: return SettingsKeys::keepDictationsInHistory.read() && words >= 10;
    case HistorySource::voiceMemo: return words >= 10;
    case HistorySource::file:
    case HistorySource::url: return true;
    }
    return false;
}

// PENDING-TRANSCRIPT-HELPERS: the library segments of a result (its words,
// speakers and cleaned text) come from the transcript text helpers; until they
// are in the tree a segment keeps its times, trimmed text and speaker label.
std::vector<HistorySegment> historySegments(const PublishedResult& result)
{
    std::vector<HistorySegment> segments;
    for (std::size_t i = 0; i < result.segments.size(); ++i) {
        HistorySegment segment;
        segment.start = result.segments[i].start;
        segment.end = result.segments[i].end;
        segment.text = result.segments[i].text.trimmed();
        if (i < result.speakerLabels.size())
            segment.speakerId = result.speakerLabels[i];
        segments.push_back(segment);
    }
    return segments;
}

// PENDING-HISTORY-SAVE: the store's save will tell whether it wrote the item;
// until then the record file is written here and its failure text returned.
std::optional<QString> saveRecord(const HistoryItem& item)
{
    try {
        HistoryStore::shared().writeItemFile(item);
        return std::nullopt;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

void TranscriptionService::publishResult(const PublishedResult& result, const std::optional<QString>& mediaPath)
{
    change([&](TranscriptionState& s) {
        s.latestTranscript = result.text;
        s.latestSegments = result.segments;
        s.detectedLanguage = result.language;
        s.speakerLabels = result.speakerLabels;
        s.latestMediaPath = mediaPath ? std::optional(QFileInfo(*mediaPath).absoluteFilePath()) : std::nullopt;
    });
}

bool TranscriptionService::saveToHistory(const PublishedResult& result, HistorySource kind, const QString& sourceName,
                                         bool publishSavedID, const std::optional<QUuid>& folderID,
                                         const std::optional<QString>& folderName,
                                         const std::optional<VideoMetadata>& videoMetadata,
                                         const std::optional<QString>& audioPath)
{
    if (result.text.isEmpty() || !admitted(kind, wordCount(result.text)))
        return false;
    const bool keepsFolder = kind == HistorySource::file || kind == HistorySource::url;
    HistoryItem item;
    item.sourceName = sourceName;
    item.sourceType = kind;
    item.language = result.language;
    item.model = state().currentModel;
    item.text = result.text;
    item.segments = historySegments(result);
    item.folderID = keepsFolder ? folderID : std::nullopt;
    item.folderName = keepsFolder ? folderName : std::nullopt;
    item.videoMetadata = videoMetadata;
    item.audioPath = audioPath;
    return writeToLibrary(item, publishSavedID);
}

bool TranscriptionService::writeToLibrary(const HistoryItem& item, bool publishSavedID)
{
    std::optional<QString> failure;
    // The store and the readable copy belong to the main thread. The record is
    // written before it is listed, so a failed write leaves no listed item.
    YtDlpProvisioner::runOnMainThreadAndWait([&] {
        HistoryItem normalized = item;
        normalized.normalizeText();
        failure = saveRecord(normalized);
        if (failure)
            return;
        HistoryStore::shared().insertAtFront(normalized);
        TranscriptWriter::shared()->write(item);
    });
    if (failure) {
        change([&](TranscriptionState& s) {
            s.progressNote = formatPlaceholders(localizedFromDefaults(u"Failed: %@"_qs), {*failure});
            s.lastJobFailed = true;
        });
        return false;
    }
    if (publishSavedID)
        change([&](TranscriptionState& s) { s.lastSavedHistoryID = item.id; });
    return true;
}

void TranscriptionService::exportSRT(const QString& mediaPath)
{
    const TranscriptionState current = state();
    const QString media = QFileInfo(mediaPath).absoluteFilePath();
    auto refuse = [this](const QString& englishReason) {
        setProgressNote(formatPlaceholders(localizedFromDefaults(u"SRT export failed: %@"_qs),
                                           {localizedFromDefaults(englishReason)}));
    };
    if (current.latestMediaPath != media)
        return refuse(u"The latest transcript is not of this file."_qs);
    if (current.latestSegments.empty())
        return refuse(u"The transcript has no timed segments."_qs);
    // PENDING-TRANSCRIPT-HELPERS: the SRT text and the writer that never
    // replaces a file come with the transcript text helpers.
    refuse(u"Subtitle export is not available in this build yet."_qs);
}

} // namespace qm
