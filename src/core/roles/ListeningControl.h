// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>

namespace qm {

// Listen mode's session controller, as the start-up steps, the menu-bar item
// and the main window reach it. `changed` follows every change of
// `isListening`. Main thread only.
class ListeningControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // Hands the controller the application's transcription service.
    virtual void attach() = 0;
    // Binds Listen mode's global chord from the settings (again after it
    // changed); true when the chord is bound, or when the settings name no
    // chord and it was unregistered.
    virtual bool registerHotkey() = 0;
    virtual bool isListening() = 0;
    virtual void toggle() = 0;
    // What is being listened to, and the controller's status line; `changed`
    // follows them too.
    virtual QString sourceLabel() = 0;
    virtual QString status() = 0;
    // The session transcript: every chunk's text joined by single spaces,
    // trimmed; empty before the first chunk.
    virtual QString transcriptText() const = 0;
    // Ends listen mode when it runs; does nothing while idle or still starting,
    // so a late press can never start a new session.
    virtual void stop() = 0;
    // Starts listen mode when idle (the start checks the engine and the
    // capture first); does nothing while a session runs or starts.
    virtual void start() {}
    // A start is still checking the engine or opening the capture.
    virtual bool isStarting() const { return false; }
    // Empties the session transcript; listening, when it runs, goes on.
    virtual void clearTranscript() {}
    // A chunk waits to be recognised while other work on this computer (a
    // translation, a file) holds the compute permit; `changed` follows it.
    virtual bool isWaitingForOtherWork() const { return false; }

signals:
    void changed();
};

} // namespace qm
