// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qm {

// The translation job controller as the home status strip reaches it: the
// outcome of the last job and what can follow from it. `changed` follows
// every change. Main thread only.
class TranslationResultControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // The parameters of a translation job.
    struct Job {
        QList<QUrl> files;
        std::optional<QString> sourceLanguage;
        QStringList targetLanguages;
        bool thinking = false;
        QString style;
    };

    virtual bool isRunning() = 0;
    // The last job's summary; empty when there is none (or it was dismissed).
    virtual QString lastSummary() = 0;
    virtual bool canResume() = 0;
    virtual bool lastRunFailed() = 0;
    virtual bool isDeletingResults() = 0;
    // The last job's parameters; absent before the first job.
    virtual std::optional<Job> last() = 0;
    // Whether any file the last job wrote still exists.
    virtual bool hasCompletedOutputOnDisk() = 0;

    // Starts a job; does nothing while one runs or results are being deleted.
    // Without `forceRetranslate`, work already finished is kept.
    virtual void start(const Job& job, bool forceRetranslate) = 0;
    // Shows the files the last job wrote in the file manager.
    virtual void revealCompletedOutputs() = 0;
    // Empties the summary and forgets the last failure.
    virtual void clearLastFailure() = 0;

signals:
    void changed();
};

} // namespace qm
