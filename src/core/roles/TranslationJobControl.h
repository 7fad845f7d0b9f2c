// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "core/roles/FeatureRole.h"
#include "core/roles/SubtitleTranslationStart.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace qm {

// The translation job controller (file, folder, book and subtitle jobs), as
// every other area reaches it: the published state of the running job and of
// the last finished one, and the few operations the views call. `changed`
// follows every change of the state. Main thread only.
class TranslationJobControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // Why the last job failed or stopped, in this order. `blockedOutput`:
    // something Quillmarsh did not make (a file, a link) is where the result goes.
    enum class FailureCategory { blockedOutput, access, input, localCapability, storage, resources, connectivity, processing };
    // A category's headline in the interface language; any thread (it reads
    // the language from the user defaults).
    static QString title(FailureCategory category);

    // The parameters of a job, as a retry repeats them.
    struct Job {
        QList<QUrl> files;
        std::optional<QString> sourceLanguage;
        QStringList targetLanguages;
        bool thinking = false;
        QString style;
    };

    // What the controller publishes, all at one moment.
    struct State {
        // --- the running job ---
        bool isRunning = false;
        // The one-line status: progress, "Stopping…" after a stop, final lines.
        QString note;
        // Chapters of the book being translated.
        int chapterDone = 0;
        int chapterTotal = 0;
        QString etaText;
        // --- the last finished job ---
        // Its summary line; empty when there is nothing to report.
        QString lastSummary;
        bool lastRunFailed = false;
        // It left work that a new run of the same job can continue.
        bool canResume = false;
        std::optional<FailureCategory> lastFailureCategory;
        // What was being done when it failed; never blank.
        std::optional<QString> lastFailureContext;
        std::optional<QDateTime> lastFailureAt;
        // The advice on the failure, in the interface language.
        std::optional<QString> lastFailureReason;
        // The known cause of that failure, which `lastFailureReason` tells
        // and `lastSummary` ends with; none for a failure of no known cause.
        std::optional<FailureCause> lastFailureCause;
        // A deletion of its results is under way.
        bool isDeletingResults = false;
        // The files the current or last job wrote.
        QList<QUrl> completedOutputs;
        // Its parameters; absent before the first job.
        std::optional<Job> last;

        // A retry makes sense: the parameters are kept and the failure is not
        // one a retry cannot fix (the source or access needs attention first).
        bool canRetry() const;
    };

    // How a request to delete the last job's results ended.
    enum class Deletion {
        deleted, // the results went to the Trash
        refused, // nothing was done: a job runs or a deletion is already under way
        failed,  // the deletion failed; what was moved was put back where it could be
    };

    using QObject::QObject;

    virtual State state() const = 0;
    // The running job's progress in units (chunks, cues, pages) and the file
    // or chapter being translated now.
    virtual int totalUnits() const { return 0; }
    virtual int completedUnits() const { return 0; }
    virtual QString currentItem() const { return {}; }

    // Starts a job; does nothing while one runs or results are being deleted,
    // or when the file or target list is empty. Without `forceRetranslate`,
    // work already finished is kept.
    virtual void start(const Job& job, bool forceRetranslate) = 0;
    // Asks the running job to end and sets the note to "Stopping…"; the job
    // stays running until it ends.
    virtual void stop() = 0;
    // Whether one of `completedOutputs` still exists as a file (asked of the
    // disk at each call).
    virtual bool hasCompletedOutputOnDisk() = 0;
    // Selects those of `completedOutputs` that still exist in the file manager.
    virtual void revealCompletedOutputs() = 0;
    // Moves the last job's completed outputs and the files they own to the
    // Trash; `done` runs once, on the main thread, with the outcome.
    virtual void deleteResults(std::function<void(Deletion)> done) = 0;
    // Empties the summary and forgets the last failure.
    virtual void clearLastFailure() = 0;
    // Writes the Library item's segments as subtitles and starts translating
    // them into `targetLanguage`; says whether a job started.
    virtual SubtitleTranslationStart translateSubtitles(const QUuid& itemID, const QString& targetLanguage) = 0;
    // Lists the translation models that fit this computer; `done` runs once,
    // on the main thread, when the list is up to date.
    virtual void refreshAvailableModels(std::function<void()> done) = 0;

signals:
    void changed();
};

} // namespace qm
