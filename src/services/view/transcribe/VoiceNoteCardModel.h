// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class DictationControl;
class SettingsWatch;
class UserDefaults;

// The record pane's voice-note card: the round record button and its texts,
// the permission notice, the level meter and the cancel button, all following
// the dictation controller's state. A voice note recorded here is saved to the
// library. Main thread only.
class VoiceNoteCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the record pane's view model")
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY changed)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY changed)
    Q_PROPERTY(bool isTranscribing READ isTranscribing NOTIFY changed)
    Q_PROPERTY(bool permissionNeeded READ permissionNeeded NOTIFY changed)
    Q_PROPERTY(QString permissionMessage READ permissionMessage NOTIFY changed)
    Q_PROPERTY(QString buttonIcon READ buttonIcon NOTIFY changed)
    Q_PROPERTY(QString buttonTooltip READ buttonTooltip NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY changed)
    Q_PROPERTY(QString accessibleHint READ accessibleHint NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(double meterFraction READ meterFraction NOTIFY changed)

public:
    VoiceNoteCardModel(DictationControl& dictation, UserDefaults& defaults, QObject* parent = nullptr);

    // Dictation, which records the voice notes, is part of this build; the
    // record button is disabled otherwise and its tooltip says so.
    bool isAvailable() const;
    bool isRecording() const;
    // The button is disabled and shows a spinner (no icon) meanwhile.
    bool isTranscribing() const;
    bool permissionNeeded() const;
    // The controller's own message, shown unchanged.
    QString permissionMessage() const;
    QString buttonIcon() const;
    QString buttonTooltip() const;
    QString accessibleName() const;
    QString accessibleValue() const;
    QString accessibleHint() const;
    QString title() const;
    // While idle, names the held dictation key from "hotkey.modifier".
    QString subtitle() const;
    // The filled part of the level meter: 3 × the level, at most 1.
    double meterFraction() const;

    // Starts a voice note, or ends the running one (also "Try again").
    Q_INVOKABLE void toggle();
    // Drops the running recording without transcribing it.
    Q_INVOKABLE void cancel();
    // Where a part of the card sits in the window (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

signals:
    void changed();

private:
    DictationControl& m_dictation;
    UserDefaults& m_defaults;
    SettingsWatch* m_settings;
    PlacementLog m_placements{QuillmarshLog::dictation, QStringLiteral("Voice note")};
};

} // namespace qm
