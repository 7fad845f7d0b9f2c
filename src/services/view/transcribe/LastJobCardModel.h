// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class SettingsWatch;
class TranscriptionJobs;
class TranscriptionStatus;
class UserDefaults;
class VideoDownloadController;

// The transcribe pane's card of the running or last job: whether it shows,
// its tone, symbol, title and status line, and its stop, cancel and dismiss
// buttons. It follows the transcription service and the video download as
// they publish; stopping goes through them. Main thread.
class LastJobCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the transcribe pane")
    Q_PROPERTY(bool isJobActive READ isJobActive NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone tone READ tone NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(bool hasJobFailure READ hasJobFailure NOTIFY changed)
    Q_PROPERTY(bool showsTranscriptionControl READ showsTranscriptionControl NOTIFY changed)
    Q_PROPERTY(QString transcriptionControlTitle READ transcriptionControlTitle NOTIFY changed)
    Q_PROPERTY(bool transcriptionControlEnabled READ transcriptionControlEnabled NOTIFY changed)
    Q_PROPERTY(QString transcriptionControlHelp READ transcriptionControlHelp NOTIFY changed)
    Q_PROPERTY(bool showsVideoCancel READ showsVideoCancel NOTIFY changed)
    Q_PROPERTY(bool videoCancelEnabled READ videoCancelEnabled NOTIFY changed)
    Q_PROPERTY(QString videoCancelHelp READ videoCancelHelp NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY changed)
    Q_PROPERTY(QString dismissHelp READ dismissHelp NOTIFY changed)

public:
    LastJobCardModel(TranscriptionStatus& status, TranscriptionJobs& jobs, VideoDownloadController& video,
                     UserDefaults& defaults, QObject* parent = nullptr);

    // A transcription, a link download or a video save runs.
    bool isJobActive() const;
    // The video save or the last transcription failed.
    bool hasJobFailure() const;
    bool shown() const;
    QuillmarshStatusTone tone() const;
    QString symbol() const;
    QString title() const;
    // The one-line status of the current or last job.
    QString statusTitle() const;

    bool showsTranscriptionControl() const;
    QString transcriptionControlTitle() const;
    bool transcriptionControlEnabled() const;
    QString transcriptionControlHelp() const;
    bool showsVideoCancel() const;
    bool videoCancelEnabled() const;
    QString videoCancelHelp() const;
    QString cancelTitle() const;
    QString dismissHelp() const;

    // The transcription's button: ends a link's download, or asks the
    // running transcription to stop.
    Q_INVOKABLE void stopTranscription();
    // Ends the running video save's helper; nothing before it has started.
    Q_INVOKABLE void cancelVideoSave();
    // Clears the finished job's note and failure so the card goes away.
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    TranscriptionStatus& m_status;
    TranscriptionJobs& m_jobs;
    VideoDownloadController& m_video;
    UserDefaults& m_defaults;
    SettingsWatch* m_watch = nullptr;
};

} // namespace qm
