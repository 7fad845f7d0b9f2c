// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OnboardingContext.h"
#include "app/desktop/MicrophoneReach.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The permissions step: whether global dictation has accessibility and the
// microphone, what to do about each, and one status line. It reads the
// permissions object and keeps no state of its own; the flow asks it to read
// the permissions again when the step appears and when the application
// becomes active.
class PermissionsStepModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the onboarding model")
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY changed)
    Q_PROPERTY(bool showsAccessibilityButton READ showsAccessibilityButton NOTIFY changed)
    Q_PROPERTY(QString accessibilityHint READ accessibilityHint NOTIFY changed)
    Q_PROPERTY(bool microphoneGranted READ microphoneGranted NOTIFY changed)
    Q_PROPERTY(bool showsMicrophoneButton READ showsMicrophoneButton NOTIFY changed)
    Q_PROPERTY(QString microphoneHint READ microphoneHint NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString trayNote READ trayNote NOTIFY textsChanged)
public:
    explicit PermissionsStepModel(OnboardingContext context, QObject* parent = nullptr);

    // Nothing is missing and assistive technologies are on: a desktop that
    // pastes without them (X11) shows no grant, and asks for nothing either.
    bool accessibilityGranted() const;
    // "Open Settings" only where the desktop has a page to open.
    bool showsAccessibilityButton() const;
    // What to turn on where the row is unticked and no page can be opened;
    // empty otherwise.
    QString accessibilityHint() const;
    // Granted, and the sound server offers a microphone: only then can
    // dictation hear anyone.
    bool microphoneGranted() const;
    // "Open Settings" only for a grant the desktop's settings give.
    bool showsMicrophoneButton() const;
    // Why the microphone cannot be heard, where no grant is missing: no sound
    // server, no microphone, or the probe still asking; empty otherwise.
    QString microphoneHint() const;
    // "restart", "missing" (a row unticked by its own test, or a grant to
    // give), "microphone" (nothing to grant, but no microphone can be heard
    // yet) or "allSet": which status line shows.
    QString status() const;
    QString statusText() const;
    // The line for a desktop without a tray; empty where there is one.
    QString trayNote() const;

    // The step came on screen: every permission, then the microphone (which may prompt).
    void refreshOnAppearance();
    // The application became active: every permission, without a prompt.
    void refreshOnActivation();

    Q_INVOKABLE void openAccessibilitySettings();
    Q_INVOKABLE void openMicrophoneSettings();
    Q_INVOKABLE void restart();

signals:
    void changed();
    void textsChanged();

private:
    bool accessibilityMissing() const;
    MicrophoneReach microphoneReach() const;
    void logStatus();
    OnboardingContext m_context;
    // The context's tray answer, asked once.
    mutable std::optional<bool> m_trayAvailable;
    QString m_loggedStatus;
};

} // namespace qm
