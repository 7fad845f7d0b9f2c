// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace qm {

// What the main window reads of the adaptive model setup: its phase, the note
// of the work in progress and, when it failed, the message. `changed` follows
// every change. Main thread only.
class AdaptiveSetupStatus : public QObject {
    Q_OBJECT

public:
    enum class Phase { failed, idle, scanning, ready, installing, installed };
    Q_ENUM(Phase)

    using QObject::QObject;

    virtual Phase phase() const = 0;
    virtual QString progressNote() const { return {}; }
    // The message of a failed setup; empty in every other phase.
    virtual QString failureMessage() const { return {}; }
    // Whether the model inventory has been checked since launch; a setup
    // without an inventory of its own has nothing to check.
    virtual bool hasVerifiedInventory() const { return true; }
    // Checks the model inventory; `done` runs once, on the main thread, when
    // the check has finished.
    virtual void verifyInventory(std::function<void()> done) { done(); }

signals:
    void changed();
};

} // namespace qm
