// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class RecordPaneWindow;
class SystemAudioCaptureController;
class SystemAudioRecordingCardModel;

// The record pane's "Meetings & app audio" section: while a capture runs only
// its recording card; otherwise the buttons that start one (a meeting program
// only while it runs), a hint and the capture controller's last note until the
// user dismisses it. The buttons only ever start a capture. Main thread only.
class MeetingAudioSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the record pane's view model")
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY changed)
    Q_MOC_INCLUDE("services/view/transcribe/SystemAudioRecordingCardModel.h")
    Q_PROPERTY(qm::SystemAudioRecordingCardModel* recordingCard READ recordingCard CONSTANT)
    Q_PROPERTY(QString zoomTitle READ zoomTitle CONSTANT)
    Q_PROPERTY(bool zoomRunning READ zoomRunning NOTIFY changed)
    Q_PROPERTY(QString zoomTooltip READ zoomTooltip NOTIFY changed)
    Q_PROPERTY(QString teamsTitle READ teamsTitle CONSTANT)
    Q_PROPERTY(bool teamsRunning READ teamsRunning NOTIFY changed)
    Q_PROPERTY(QString teamsTooltip READ teamsTooltip NOTIFY changed)
    Q_PROPERTY(bool showsNote READ showsNote NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone noteTone READ noteTone NOTIFY changed)
    Q_PROPERTY(QString noteIcon READ noteIcon NOTIFY changed)

public:
    MeetingAudioSectionModel(SystemAudioCaptureController& capture, RecordPaneWindow& window,
                             QObject* parent = nullptr);

    bool isCapturing() const;
    SystemAudioRecordingCardModel* recordingCard() const { return m_recordingCard; }
    // Product names, shown as they are.
    QString zoomTitle() const { return QStringLiteral("Zoom"); }
    QString teamsTitle() const { return QStringLiteral("Teams"); }
    bool zoomRunning() const;
    QString zoomTooltip() const;
    bool teamsRunning() const;
    QString teamsTooltip() const;
    // The note row shows while the capture controller has a note.
    bool showsNote() const;
    QString note() const;
    QuillmarshStatusTone noteTone() const;
    QString noteIcon() const;

    Q_INVOKABLE void recordZoom();
    Q_INVOKABLE void recordTeams();
    Q_INVOKABLE void recordAllSystemAudio();
    Q_INVOKABLE void openAppAudioPicker();
    Q_INVOKABLE void clearNote();

signals:
    void changed();

private:
    void startMeetingCapture(const QStringList& ids, const QString& label);

    SystemAudioCaptureController& m_capture;
    RecordPaneWindow& m_window;
    SystemAudioRecordingCardModel* m_recordingCard;
};

} // namespace qm
