// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SpeechSynthesizerControl.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class MeetingAssistant;
class SettingsWatch;
class UserDefaults;

// What the meeting brief sheet shows of the one meeting assistant: its state,
// the brief or the failure in words for users, and the actions on a finished
// brief (copy it, have it read aloud or stop the reading). It follows the
// assistant, the read-aloud router and the interface language. Main thread.
class MeetingSummaryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the language-model area's view wiring")
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString result READ result NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(bool showsOpenModels READ showsOpenModels NOTIFY changed)
    Q_PROPERTY(bool coversBeginningOnly READ coversBeginningOnly NOTIFY changed)
    Q_PROPERTY(bool showsActions READ showsActions NOTIFY changed)
    Q_PROPERTY(bool isSpeaking READ isSpeaking NOTIFY changed)
    Q_PROPERTY(QString readAloudTitle READ readAloudTitle NOTIFY changed)
    Q_PROPERTY(QString readAloudIcon READ readAloudIcon NOTIFY changed)

public:
    enum class State { Idle, Working, Done, Failed };
    Q_ENUM(State)

    // `speech` may be null: nothing is ever read aloud then.
    MeetingSummaryViewModel(MeetingAssistant& assistant, SpeechSynthesizerControl* speech, UserDefaults& defaults,
                            QObject* parent = nullptr);

    State state() const;
    // The transcript's title, or what a brief holds when there is none.
    QString subtitle() const;
    QString result() const;
    // The failure as users read it: a known local-capability message, the
    // failure itself when model names are shown, else the plain fallback.
    QString failureMessage() const;
    // A brief that failed for want of the language model offers the way to
    // the pane that downloads it, where that pane exists.
    bool showsOpenModels() const;
    // A finished brief that read only the transcript's beginning.
    bool coversBeginningOnly() const;
    // Copy and read aloud are offered for a finished brief only.
    bool showsActions() const;
    // True while any read-aloud output plays, also one started elsewhere.
    bool isSpeaking() const;
    QString readAloudTitle() const;
    QString readAloudIcon() const;

    // Puts the brief on the clipboard as plain text, replacing what was there.
    Q_INVOKABLE void copy();
    // Stops any reading aloud, or reads the brief aloud in the language found in it.
    Q_INVOKABLE void toggleReadAloud();
    // Asks the main window for Models & Quality.
    Q_INVOKABLE void openModels();

signals:
    void changed();

private:
    MeetingAssistant& m_assistant;
    // The router may go first as the application object is taken down.
    QPointer<SpeechSynthesizerControl> m_speech;
    UserDefaults& m_defaults;
    SettingsWatch* m_settings;
};

} // namespace qm
