// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>

namespace qm {

// The live captions controller, as the start-up steps and the main window
// reach it. `changed` follows every change of `isRunning`. Main thread only.
class LiveCaptionsControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // Hands the controller the application's transcription service.
    virtual void attach() = 0;
    // Registers the captions' global hotkey.
    virtual void registerHotkey() = 0;
    // Whether the floating live captions run.
    virtual bool isRunning() { return false; }

signals:
    void changed();
};

} // namespace qm
