// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "JobTelemetry.h"
#include "QuillmarshNav.h"
#include "base/QuitStopSource.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace qm {

class MainWindowModel;
class TranscriptionControl;
class TranscriptionJobs;
class TranscriptionStatus;

// The window's transcription jobs: files and folders arrive from the open
// panel or a drop, are staged for the job setup sheet (folders expanded into
// their media files on a worker), and the sheet's Start runs one of three
// jobs: a single file, a batch of files one after the other, or a link the
// link field staged. Each transcription runs on a worker thread; the window's
// state, the service's notes and the usage events change on the main thread.
// It reads and writes the staged job through the window model's fields.
// Main thread only.
class WindowJobs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    // The job sheet's subject: the staged link, "N files", or the one file's name.
    Q_PROPERTY(QString jobSheetFileName READ jobSheetFileName NOTIFY jobSheetChanged)
    // The staged job is a link.
    Q_PROPERTY(bool isRemoteJob READ isRemoteJob NOTIFY jobSheetChanged)
    // The sheet's Start may run now: neither the service nor a job of the
    // window is busy, so two jobs never share one cancel.
    Q_PROPERTY(bool canStartJob READ canStartJob NOTIFY canStartJobChanged)

public:
    // `transcriber` none: the window environment's transcriber runs the jobs.
    explicit WindowJobs(MainWindowModel& window, std::shared_ptr<TranscriptionControl> transcriber = {},
                        QObject* parent = nullptr);
    ~WindowJobs() override;

    QString jobSheetFileName() const;
    bool isRemoteJob() const;
    bool canStartJob() const;

    // Shows the open panel; what the user picks is staged.
    Q_INVOKABLE void presentOpenPanel();
    // Whether a drag carries something the window takes: at least one local
    // file or folder among its links. Text and web links are refused.
    Q_INVOKABLE bool acceptsDrag(const QList<QUrl>& urls, bool hasUrls) const;
    // Stages the dropped local files and folders; false, with nothing
    // changed, when the drop holds none.
    Q_INVOKABLE bool handleDrop(const QList<QUrl>& urls);
    // Expands folders on a worker, then stages the files for the sheet, or
    // says that none were found.
    void stageMediaURLs(const QList<QUrl>& urls);

    // The job sheet's three actions.
    Q_INVOKABLE void startStagedJob();
    Q_INVOKABLE void cancelStagedJob();
    // Hides the sheet while the user visits the models settings; it comes
    // back once they leave the settings section.
    Q_INVOKABLE void deferJobSheet();

public slots:
    // One file: transcribed and saved in the library, with no subtitle file.
    void transcribeFile(const QUrl& url);
    // Several files one after the other, each saved with subtitles beside
    // it, then a summary note.
    void transcribeFiles(const QList<QUrl>& urls);
    // A web link's media, fetched and transcribed.
    void transcribeRemoteLink(const QUrl& url);

signals:
    void jobSheetChanged();
    void canStartJobChanged();
    // Staging has ended: the sheet shows, or the service notes why not.
    void stagingFinished();
    // A job's last step (its summary, events and reports) has run.
    void jobFinished();

private:
    struct BatchRun;

    void applyStaged(const QList<QUrl>& staged);
    void resumeDeferredJobSheet(QuillmarshNav nav);
    void clearStagedJob();
    void updateCanStart();
    void jobBegan();
    void jobEnded();
    bool cancelledSince(quint64 cancelMark) const;
    void runBatchFile(std::shared_ptr<BatchRun> batch);
    void finishBatchFile(const std::shared_ptr<BatchRun>& batch, bool succeeded);
    void finishBatch(const BatchRun& batch);
    void reportFileFailure();
    void recordJobOutcome(bool succeeded, const QString& source, Clock::TimePoint start, quint64 cancelMark);
    void runOffMainThread(std::function<bool()> work, std::function<void(bool)> done);

    // A transcription's thread, joined once it has ended or when the window goes.
    struct Worker {
        std::atomic_bool finished{false};
        std::jthread thread;
    };

    MainWindowModel& m_window;
    TranscriptionStatus& m_status;
    TranscriptionJobs& m_jobs;
    std::shared_ptr<TranscriptionControl> m_transcriber;
    JobTelemetry m_telemetry;
    QuitStopSource m_stop;
    int m_runningJobs = 0;
    bool m_couldStart = true;
    // Declared last: destroyed (joined) before the members the workers use.
    std::list<std::unique_ptr<Worker>> m_workers;
};

} // namespace qm
