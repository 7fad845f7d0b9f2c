// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class DictationControl;
class DictationTray;
class DictationTrayViewModel;
class HistoryStore;
class MeetingAudioSectionModel;
class RecentHistoryStripModel;
class RecordPaneWindow;
class SettingsWatch;
class SystemAudioCaptureController;
class TranscriptionStatus;
class UserDefaults;
class VoiceNoteCardModel;

// The record section: the voice-note card, the meetings and app-audio section
// and the transcription service's progress line while it has one. The pane
// keeps no state; its parts read the controllers. Main thread only.
class RecordPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window's section registry")
    Q_MOC_INCLUDE("services/view/transcribe/DictationTrayViewModel.h")
    Q_MOC_INCLUDE("services/view/transcribe/MeetingAudioSectionModel.h")
    Q_MOC_INCLUDE("services/view/transcribe/RecentHistoryStripModel.h")
    Q_MOC_INCLUDE("services/view/transcribe/VoiceNoteCardModel.h")
    Q_PROPERTY(qm::VoiceNoteCardModel* voiceNote READ voiceNote CONSTANT)
    Q_PROPERTY(qm::MeetingAudioSectionModel* meetings READ meetings CONSTANT)
    Q_PROPERTY(qm::RecentHistoryStripModel* recent READ recent CONSTANT)
    Q_PROPERTY(qm::DictationTrayViewModel* tray READ tray CONSTANT)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone progressTone READ progressTone NOTIFY changed)
    Q_PROPERTY(QString progressIcon READ progressIcon NOTIFY changed)

public:
    struct Environment {
        DictationControl* dictation = nullptr;
        SystemAudioCaptureController* capture = nullptr;
        TranscriptionStatus* transcription = nullptr; // none: no progress row
        UserDefaults* defaults = nullptr;
        RecordPaneWindow* window = nullptr;
        HistoryStore* history = nullptr; // none: no recent results
        DictationTray* tray = nullptr;    // none: no list of the last dictations
    };

    // Every pointer but `transcription` must be set and outlive the model.
    explicit RecordPaneModel(const Environment& environment, QObject* parent = nullptr);

    VoiceNoteCardModel* voiceNote() const { return m_voiceNote; }
    MeetingAudioSectionModel* meetings() const { return m_meetings; }
    // The transcribe pane's recent results, shown here too; null without a library.
    RecentHistoryStripModel* recent() const { return m_recent; }
    // The last dictations; null without a tray.
    DictationTrayViewModel* tray() const { return m_tray; }

    // While the service's progress note is not empty.
    bool showsProgress() const;
    // The note in the interface language, or a plain sentence in place of
    // technical detail while "ui.showModelNames" is off.
    QString progressText() const;
    QuillmarshStatusTone progressTone() const;
    QString progressIcon() const;

signals:
    void changed();

private:
    bool lastJobFailed() const;

    Environment m_env;
    VoiceNoteCardModel* m_voiceNote;
    MeetingAudioSectionModel* m_meetings;
    SettingsWatch* m_settings;
    RecentHistoryStripModel* m_recent = nullptr;
    DictationTrayViewModel* m_tray = nullptr;
};

} // namespace qm
