// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "core/CausedFailure.h"
#include "library/ResultTrash.h"
#include "services/media/DownloadedResultReceipt.h"
#include "services/media/VideoDownloadOutcome.h"
#include "services/media/VideoDownloadWork.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace qm {

class ChildProcessHandle;
class Clock;
class FileManager;

// Saves a video, or only its sound, from a link into Downloads and holds what
// the interface shows of it: the status line, the running helper (for Cancel)
// and the saved-file card, whose Delete and Undo go through the Trash only
// while the file's receipt still matches. Main thread only; the media work
// runs on the controller's own thread and its results come back queued.
//
// At most one probe or download runs; a call while one runs ends at once with
// `busy` and changes nothing. Every other call ends with its own outcome, so
// callers never read a status line that another operation wrote.
class VideoDownloadController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY changed)
    Q_PROPERTY(QString statusNote READ statusNote NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(QString lastSavedFile READ lastSavedFile NOTIFY changed)
    Q_PROPERTY(QString resultDeletionError READ resultDeletionError NOTIFY changed)
    Q_PROPERTY(bool resultCardDismissed READ resultCardDismissed WRITE setResultCardDismissed NOTIFY changed)
    Q_PROPERTY(bool hasDeletedResult READ hasDeletedResult NOTIFY changed)
    Q_PROPERTY(QString pendingTitle READ pendingTitle NOTIFY changed)
    Q_PROPERTY(bool showsResultCard READ showsResultCard NOTIFY changed)
    Q_PROPERTY(bool canDeleteResult READ canDeleteResult NOTIFY changed)
    Q_PROPERTY(bool canUndoResultDeletion READ canUndoResultDeletion NOTIFY changed)
    Q_PROPERTY(QString resultFileName READ resultFileName NOTIFY changed)

public:
    using ProbeCompletion = std::function<void(VideoDownloadOutcome, const QList<MediaDownloader::VideoFormat>&)>;
    using DownloadCompletion = std::function<void(VideoDownloadOutcome)>;

    struct Environment {
        VideoDownloadWork work;
        FileManager* fileManager = nullptr; // null: the desktop's
        Clock* clock = nullptr;             // times the saved note; required to download
        QString downloadsFolder;            // empty: the user's Downloads folder
    };

    explicit VideoDownloadController(QObject* parent = nullptr);
    explicit VideoDownloadController(Environment environment, QObject* parent = nullptr);
    ~VideoDownloadController() override;

    // The application's one controller, created on first use.
    static VideoDownloadController& shared();
    // What the shared controller is made with (by default the real media work,
    // the desktop's file manager and the user's Downloads; the media wiring
    // hands in the system clock).
    // Only a call before its first use has an effect; a host with its own file
    // manager, and the tests, call it at start-up.
    static void setSharedEnvironment(Environment environment);

    // What the link offers; `pendingTitle` takes its title. The completion
    // runs on the main thread (at once for `busy`).
    void probeFormats(const QUrl& link, ProbeCompletion completion);
    // Saves the link in that format; on success the file is revealed and the
    // card shows it. The completion runs on the main thread (at once for `busy`).
    void download(const QUrl& link, const MediaDownloader::VideoFormat& format, DownloadCompletion completion = {});
    // Asks the running helper to stop; its run then ends as cancelled.
    Q_INVOKABLE void cancel();
    // Clears the status line and its error: the user dismissed the last
    // job's note. The saved-file card is not affected.
    void clearStatus();
    Q_INVOKABLE void deleteResult();
    Q_INVOKABLE void undoResultDeletion();
    // The status callback of a download: any thread, applied in order on the main thread.
    void showProgressLine(const QString& line);
    // Shows a caller's own problem with a link (a probe that offered nothing)
    // as an error in the status line; ignored while a probe or download runs,
    // whose status line it would overwrite.
    void showLinkProblem(const QString& note);

    bool isWorking() const { return m_isWorking; }
    QString statusNote() const { return m_statusNote; }
    bool isError() const { return m_isError; }
    QString lastSavedFile() const { return m_lastSavedFile.value_or(QString()); }
    QString resultDeletionError() const { return m_resultDeletionError.value_or(QString()); }
    bool resultCardDismissed() const { return m_resultCardDismissed; }
    void setResultCardDismissed(bool dismissed);
    bool hasDeletedResult() const { return m_deletedResultMoves.has_value(); }
    QString pendingTitle() const { return m_pendingTitle; }
    bool showsResultCard() const;
    bool canDeleteResult() const;
    bool canUndoResultDeletion() const;
    QString resultFileName() const;
    bool hasRunningHelper() const { return m_current != nullptr; }
    const std::optional<DownloadedResultReceipt>& resultReceipt() const { return m_resultReceipt; }

signals:
    void changed();

private:
    void setStatus(const QString& note, bool isError);
    void finishWork();
    // Shows a failure (or nothing for a cancellation), ends the work and
    // returns whether it was a cancellation.
    bool showFailure(const CausedFailure& failure, const QString& logPrefix, const QString& fallback);
    void probeFinished(const MediaDownloader::AvailableFormats& result, const ProbeCompletion& completion);
    void probeFailed(const CausedFailure& failure, const ProbeCompletion& completion);
    void downloadFinished(const QString& saved, const DownloadCompletion& completion);
    void downloadFailed(const CausedFailure& failure, const DownloadCompletion& completion);
    Clock& clock() const;
    void clearSavedNoteLater();
    ChildProcessRunner::StartCallback processCallback();
    QString downloadsFolder() const;

    Environment m_environment;
    bool m_isWorking = false;
    QString m_statusNote;
    bool m_isError = false;
    std::optional<QString> m_lastSavedFile;
    std::optional<QString> m_resultDeletionError;
    bool m_resultCardDismissed = false;
    std::optional<std::vector<ResultTrash::Move>> m_deletedResultMoves;
    std::optional<DownloadedResultReceipt> m_resultReceipt;
    std::shared_ptr<ChildProcessHandle> m_current;
    QString m_pendingTitle;
    std::jthread m_clearTimer; // stops before the rest goes
    // Last: the probe or download; its drain waits for it to return, once the
    // destructor has stopped its helper.
    WorkPool m_work;
};

} // namespace qm
