// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>

#include <optional>

namespace qm {

// The live captions controller, as the start-up steps and the main window
// reach it. `changed` follows every change of `isRunning`, the caption or the error. Main thread only.
class LiveCaptionsControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // Hands the controller the application's transcription service.
    virtual void attach() = 0;
    // Binds the captions' global chord from the settings (again after it
    // changed); true when the chord is bound, or when the settings name no
    // chord and it was unregistered.
    virtual bool registerHotkey() = 0;
    // Whether the floating live captions run.
    virtual bool isRunning() { return false; }
    // The latest caption; kept after a stop.
    virtual QString currentCaption() { return {}; }
    // The last failure (a microphone that could not start, ...); cleared by
    // the next start, kept by a stop.
    virtual std::optional<QString> lastError() { return std::nullopt; }
    // Both return at once; the state follows through `changed`.
    virtual void startCaptions() {}
    virtual void stopCaptions() {}

signals:
    void changed();
};

} // namespace qm
