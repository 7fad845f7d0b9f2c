// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class LiveCaptionsControl;
class SettingsWatch;
class UserDefaults;

// The live captions card of the subtitles pane: whether the floating captions
// run and their latest line, start and stop, the controller's last error, and
// the captions' global hotkey (in the desktop's modifier names) with a way to
// change it. It keeps no state: everything follows the live captions
// controller and the hotkey settings. Main thread only.
class LiveCaptionsCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the subtitles pane's view model")
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY changed)
    Q_PROPERTY(QString buttonTooltip READ buttonTooltip NOTIFY changed)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)
    Q_PROPERTY(bool showsError READ showsError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Whether "Change hotkey" shows: only once Settings has the hotkeys pane.
    Q_PROPERTY(bool changeHotkeyShown READ changeHotkeyShown CONSTANT)

public:
    LiveCaptionsCardModel(LiveCaptionsControl& captions, UserDefaults& defaults, QObject* parent = nullptr);

    // Live captions are part of this build; the start button is disabled
    // otherwise and its tooltip (empty when available) says so.
    bool isAvailable() const;
    QString buttonTooltip() const;
    bool isRunning() const;
    QString icon() const;
    QString title() const;
    // Running: the latest caption, or "Listening…" before the first one.
    // Stopped: the floating subtitles' description with the hotkey.
    QString statusLine() const;
    QString buttonTitle() const;
    // The controller has an error, even an empty one.
    bool showsError() const;
    QString errorText() const;
    // "hotkey.captions.key" and "hotkey.captions.mods" as the desktop names them.
    QString hotkeyText() const;

    // Starts the captions, or stops them while they run; the controller is
    // handed the transcription service first.
    Q_INVOKABLE void toggle();
    // Opens Settings at the hotkeys.
    Q_INVOKABLE void changeHotkey();
    bool changeHotkeyShown() const;

signals:
    void changed();

private:
    LiveCaptionsControl& m_captions;
    UserDefaults& m_defaults;
    SettingsWatch* m_settings;
};

} // namespace qm
