// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace qm {

// What the job setup sheet reads and calls of the main window: the staged
// job's subject and kind, whether the sheet is presented, and the window's
// three answers to the sheet's buttons. The sheet never dismisses itself.
// `changed` follows every change of what it reads. Main thread only.
class JobSheetWindow : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~JobSheetWindow() override = default;

    // The link's address, the one file's name, "N files", or empty.
    virtual QString fileName() const = 0;
    // The staged job is a link whose audio is downloaded first.
    virtual bool isRemoteURL() const = 0;
    // The window presents the sheet now.
    virtual bool isShown() const = 0;
    // A job may start now: none of the window's jobs is running.
    virtual bool canStart() const = 0;

    // Closes the sheet and runs the staged job.
    virtual void start() = 0;
    // Closes the sheet and drops the staged job.
    virtual void cancel() = 0;
    // Closes the sheet but keeps the job; the sheet comes back once the user
    // leaves the settings section.
    virtual void deferForModelSettings() = 0;

signals:
    void changed();
};

} // namespace qm
