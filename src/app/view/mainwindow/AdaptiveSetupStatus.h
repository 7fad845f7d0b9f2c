// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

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

signals:
    void changed();
};

} // namespace qm
