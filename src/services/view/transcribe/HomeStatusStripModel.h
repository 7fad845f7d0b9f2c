// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TranslationJobControl.h"
#include "services/view/transcribe/TranslationOutcome.h"
#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class ApplicationRelaunch;
class DictationControl;
class SettingsWatch;
class SystemAudioCaptureController;
class SystemAudioRecordingCardModel;
class UserDefaults;

// The status strip of the home section: the hotkeys' accessibility notice, the
// card of a running system-audio recording and the card of the last
// translation, each only while it has something to say, in that order. It
// keeps no state: everything is read from the dictation controller, the
// capture controller and the translation jobs, and recomputed when one of
// them changes. Main thread only.
class HomeStatusStripModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window's wiring")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // --- the accessibility notice ---
    Q_PROPERTY(bool showsPermissionNotice READ showsPermissionNotice NOTIFY changed)
    Q_PROPERTY(bool permissionGranted READ permissionGranted NOTIFY changed)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone permissionTone READ permissionTone NOTIFY changed)
    Q_PROPERTY(QString permissionIcon READ permissionIcon NOTIFY changed)
    Q_PROPERTY(QString permissionTitle READ permissionTitle NOTIFY changed)
    Q_PROPERTY(QString permissionSubtitle READ permissionSubtitle NOTIFY changed)
    // --- the running recording ---
    Q_MOC_INCLUDE("services/view/transcribe/SystemAudioRecordingCardModel.h")
    Q_PROPERTY(bool showsRecording READ showsRecording NOTIFY changed)
    Q_PROPERTY(qm::SystemAudioRecordingCardModel* recordingCard READ recordingCard CONSTANT)
    // --- the last translation ---
    Q_PROPERTY(bool showsTranslation READ showsTranslation NOTIFY changed)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone translationTone READ translationTone NOTIFY changed)
    Q_PROPERTY(QString translationIcon READ translationIcon NOTIFY changed)
    Q_PROPERTY(QString translationTitle READ translationTitle NOTIFY changed)
    Q_PROPERTY(QString translationSummary READ translationSummary NOTIFY changed)
    Q_PROPERTY(bool showsRunAgain READ showsRunAgain NOTIFY changed)
    Q_PROPERTY(QString runAgainTooltip READ runAgainTooltip NOTIFY changed)
    Q_PROPERTY(bool canReveal READ canReveal NOTIFY changed)
    Q_PROPERTY(QString revealTooltip READ revealTooltip NOTIFY changed)

public:
    // How the last translation ended.
    using Outcome = TranslationOutcome::Kind;

    HomeStatusStripModel(DictationControl& dictation, SystemAudioCaptureController& capture,
                         TranslationJobControl& translation, ApplicationRelaunch& relaunch,
                         UserDefaults& defaults, QObject* parent = nullptr);
    ~HomeStatusStripModel() override;

    // Whether any of the three parts shows.
    bool shown() const;

    bool showsPermissionNotice() const;
    // Access was granted and waits for a restart; wins over a missing access.
    bool permissionGranted() const;
    QuillmarshStatusTone permissionTone() const;
    QString permissionIcon() const;
    QString permissionTitle() const;
    QString permissionSubtitle() const;

    bool showsRecording() const;
    SystemAudioRecordingCardModel* recordingCard() const { return m_recordingCard; }

    // A finished job left a summary and no job runs now.
    bool showsTranslation() const;
    Outcome outcome() const;
    QuillmarshStatusTone translationTone() const;
    QString translationIcon() const;
    QString translationTitle() const;
    // The job's summary, or the outcome's plain sentence when the summary
    // names engines, models or paths and "ui.showModelNames" is off.
    QString translationSummary() const;
    // Only when the job can resume or failed, and its parameters are known.
    bool showsRunAgain() const;
    QString runAgainTooltip() const;
    bool canReveal() const;
    QString revealTooltip() const;

    // "Restart Quillmarsh": starts the application again and quits.
    Q_INVOKABLE void restart();
    // "Open Settings": asks the dictation controller for accessibility access.
    Q_INVOKABLE void openAccessibilitySettings();
    // Starts the last job again, keeping finished work, when no job runs, no
    // results are being deleted and its parameters are known.
    Q_INVOKABLE void runTranslationAgain();
    Q_INVOKABLE void revealTranslationOutputs();
    Q_INVOKABLE void dismissTranslationResult();

signals:
    void changed();

private:
    bool showModelNames() const;
    // The translation jobs' published state, now.
    TranslationJobControl::State translation() const;

    DictationControl& m_dictation;
    SystemAudioCaptureController& m_capture;
    TranslationJobControl& m_translation;
    ApplicationRelaunch& m_relaunch;
    UserDefaults& m_defaults;
    SystemAudioRecordingCardModel* m_recordingCard;
    SettingsWatch* m_settings;
};

} // namespace qm
