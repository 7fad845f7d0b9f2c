// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <stop_token>

namespace qm {

class TranslationJobController;
class UserDefaults;
class WorkPool;

// The run bar of files mode: the running job's card or the last run's
// result card, the three readiness items, the hint why a job cannot start
// (or what it will do), the summary and destination lines and the Translate
// button. Everything is worked out from the job controller's draft and state
// and the workspace settings; counting the translatable files walks the disk,
// so it runs on the pool it is given (the composition root's, which outlives
// it) and the texts follow when it is done. Main thread only.
class FilesDockModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the translate view model")
    Q_PROPERTY(bool canStartFiles READ canStartFiles NOTIFY changed)
    Q_PROPERTY(QString filesHint READ filesHint NOTIFY changed)
    Q_PROPERTY(QString filesSummary READ filesSummary NOTIFY changed)
    Q_PROPERTY(QString destinationLine READ destinationLine NOTIFY changed)
    Q_PROPERTY(QString translateButtonTitle READ translateButtonTitle NOTIFY changed)
    Q_PROPERTY(bool filesReady READ filesReady NOTIFY changed)
    Q_PROPERTY(QString filesDetail READ filesDetail NOTIFY changed)
    Q_PROPERTY(bool targetsReady READ targetsReady NOTIFY changed)
    Q_PROPERTY(QString targetsDetail READ targetsDetail NOTIFY changed)
    Q_PROPERTY(bool modelReady READ modelReady NOTIFY changed)
    Q_PROPERTY(QString modelDetail READ modelDetail NOTIFY changed)
    Q_PROPERTY(bool showLogButton READ showLogButton NOTIFY changed)
    Q_PROPERTY(bool showReviewButton READ showReviewButton NOTIFY changed)
    Q_PROPERTY(bool showRunningCard READ showRunningCard NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString runningStatus READ runningStatus NOTIFY changed)
    Q_PROPERTY(bool showResultCard READ showResultCard NOTIFY changed)
    Q_PROPERTY(int resultTone READ resultTone NOTIFY changed)
    Q_PROPERTY(QString resultSymbol READ resultSymbol NOTIFY changed)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY changed)
    Q_PROPERTY(bool showRetry READ showRetry NOTIFY changed)
    Q_PROPERTY(bool showResume READ showResume NOTIFY changed)
    Q_PROPERTY(QString resumeHelp READ resumeHelp NOTIFY changed)
    Q_PROPERTY(bool revealEnabled READ revealEnabled NOTIFY changed)
    Q_PROPERTY(QString revealHelp READ revealHelp NOTIFY changed)

public:
    FilesDockModel(TranslationJobController& jobs, UserDefaults& defaults, WorkPool& counts, QObject* parent = nullptr);
    // Stops a count still under way; its result is dropped.
    ~FilesDockModel() override;

    // The files a job would translate (folders walked), once counted; none
    // while the count for the current draft is still under way.
    std::optional<int> translatableCount() const { return m_count; }
    // Recomputes the texts (a setting they read changed).
    void refresh();
    void setForceRetranslate(bool value);
    void setLogOpener(const QString& logFile, std::function<void(const QUrl&)> openUrl);

    bool canStartFiles() const;
    QString filesHint() const;
    // The output languages by display name, sorted by code: at most `limit`,
    // then " +N more".
    QString targetSummary(int limit) const;
    QString filesSummary() const;
    QString destinationLine() const;
    QString translateButtonTitle() const;
    bool filesReady() const;
    QString filesDetail() const;
    bool targetsReady() const;
    QString targetsDetail() const;
    bool modelReady() const;
    QString modelDetail() const;
    bool showLogButton() const;
    // "Review translation…": a draft to review, or results this run wrote.
    bool showReviewButton() const;
    bool showRunningCard() const;
    double progress() const;
    QString runningStatus() const;
    bool showResultCard() const;
    // A QuillmarshStatusTone: 1 success, 2 warning, 3 danger.
    int resultTone() const;
    QString resultSymbol() const;
    QString resultMessage() const;
    bool showRetry() const;
    bool showResume() const;
    QString resumeHelp() const;
    bool revealEnabled() const;
    QString revealHelp() const;

    Q_INVOKABLE void startFilesRun();
    Q_INVOKABLE void stopRun();
    Q_INVOKABLE void runAgain();
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void hideResult();
    Q_INVOKABLE void openTranslationLog();

signals:
    void changed();

private:
    void recount();
    int countOrZero() const { return m_count.value_or(0); }

    TranslationJobController& m_jobs;
    UserDefaults& m_defaults;
    WorkPool& m_counts;
    bool m_forceRetranslate = false;
    std::optional<int> m_count;
    int m_countGeneration = 0;
    std::stop_source m_countStop; // the newest count's; a newer draft stops the one before
    QString m_logFile;
    std::function<void(const QUrl&)> m_openUrl;
};

} // namespace qm
