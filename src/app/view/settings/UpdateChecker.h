// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace qm {

// The application's update service as the About pane reaches it: whether a
// check runs or may start, its one line of status, and the user's check.
// `changed` follows each of the three. Main thread.
class UpdateChecker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isChecking() const = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual QString statusLine() const = 0;
    // Starts a check the user asked for; the outcome arrives in the status line.
    virtual void checkForUpdates() = 0;

signals:
    void changed();
};

} // namespace qm
