// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The file, folder and book translation job controller as the activity
// center's translation cards see it: the published state of the running job
// and of the last finished one, and the few operations the cards call.
// `changed` follows every change of what the getters return. Main thread only.
class TranslationJobCardControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // Why the last job failed or stopped, in this order.
    enum class FailureCategory { access, input, localCapability, storage, resources, connectivity, processing };

    // The last job request, as a retry repeats it.
    struct Request {
        QStringList files;
        QString sourceLanguage;
        QStringList targetLanguages;
        bool thinking = false;
        QString style;
    };

    // The running job.
    virtual bool isRunning() = 0;
    virtual QString note() = 0;
    virtual int chapterDone() = 0;
    virtual int chapterTotal() = 0;
    virtual QString etaText() = 0;

    // The last finished job; an empty summary means there is nothing to report.
    virtual QString lastSummary() = 0;
    virtual bool lastRunFailed() = 0;
    virtual bool canResume() = 0;
    virtual std::optional<FailureCategory> lastFailureCategory() = 0;
    virtual std::optional<QString> lastFailureContext() = 0;
    virtual std::optional<QDateTime> lastFailureAt() = 0;
    virtual std::optional<QString> lastFailureReason() = 0;
    virtual bool isDeletingResults() = 0;
    virtual QStringList completedOutputs() = 0;
    virtual std::optional<Request> last() = 0;
    // Whether one of `completedOutputs` still exists as a file.
    virtual bool hasCompletedOutputOnDisk() = 0;

    // Asks the running job to end: sets its cancelled flag, cancels its task
    // and sets the note to "Stopping…". The job stays running until it ends.
    virtual void stop() = 0;
    // Starts a job; nothing while one runs or results are being deleted, or
    // when the file or target list is empty.
    virtual void start(const Request& request, bool forceRetranslate) = 0;
    // Selects those of `files` that still exist in the file manager.
    virtual void revealOutputs(const QStringList& files) = 0;
    // Empties the summary and the failure state of the last job.
    virtual void clearLastFailure() = 0;

    // A retry makes sense: a request is kept and the failure is not one a
    // retry cannot fix (the source or access needs attention first).
    bool canRetry();
    // A category's headline, in the interface language.
    static QString categoryTitle(FailureCategory category);

signals:
    void changed();
};

} // namespace qm
