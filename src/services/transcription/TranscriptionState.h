// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "speech/TranscriptionSegment.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// The transcription service's published state: what views show about
// transcription. The service keeps the current value behind its lock and the
// main thread a copy that follows every change in order.
struct TranscriptionState {
    bool cancelRequested = false;
    bool whisperReady = false;
    bool isLoadingModel = false;
    bool isBusy = false;
    bool isRemoteDownloading = false;
    qint64 activeJobs = 0;
    QString progressNote;
    QString engineNote;
    // The cause of the failure `engineNote` tells (a refused model download),
    // when the preparation knew it; set with the note, so it never outlives it.
    std::optional<FailureCause> engineNoteCause;
    bool lastJobFailed = false;
    bool lastJobFoundNoSpeech = false;
    QString latestTranscript;
    std::vector<TranscriptionSegment> latestSegments;
    std::optional<QString> detectedLanguage;
    std::vector<std::optional<QString>> speakerLabels;
    // The media file the latest result was transcribed from, when a file run
    // published it; SRT export writes only beside that file.
    std::optional<QString> latestMediaPath;
    std::optional<QUuid> lastSavedHistoryID;
    QString currentModel;
    QStringList availableModels;
    QString lastSourceName;
    // The note the latest failed link download left: while `progressNote` is
    // still this one (and `lastJobFailed` set), the failure is that link's,
    // which the transcribe pane and Activity show, and the record pane does not.
    QString linkFailureNote;
    // The cause of the failure the run told in `failureCauseNote`, when it
    // knew one: while `progressNote` is still that note, the surfaces name
    // the failure from this cause rather than from the note's words.
    std::optional<FailureCause> failureCause;
    QString failureCauseNote;

    // The job failed as `note` tells, of `cause` when the run knew it.
    void setFailure(const QString& note, std::optional<FailureCause> cause)
    {
        setFailureNote(note, cause);
        lastJobFailed = true;
    }
    // The note tells of a failure of `cause` (when known); whether the job
    // counts as failed is left to the caller, which may say so later.
    void setFailureNote(const QString& note, std::optional<FailureCause> cause)
    {
        progressNote = note;
        failureCause = cause;
        failureCauseNote = note;
    }
    // The cause of the failure `progressNote` tells of: the one `setFailure`
    // kept, while the note is still that failure's; none once another note
    // replaced it, or for a failure told with no cause.
    std::optional<FailureCause> progressNoteCause() const
    {
        if (failureCause && progressNote == failureCauseNote)
            return failureCause;
        return std::nullopt;
    }

    bool operator==(const TranscriptionState&) const = default;
};

} // namespace qm
