// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The application's own platform calls that the quit sequence and the
// menu-bar item make: a modal alert, ending the event loop and bringing the
// main window forward. Main thread only.
class ApplicationShell {
public:
    virtual ~ApplicationShell() = default;
    // Shows a modal alert (title, informative text, the one button).
    virtual void showAlert(const QString& title, const QString& message, const QString& button) = 0;
    // Ends the process's event loop.
    virtual void terminate() = 0;
    // Brings the registered main window to the front.
    virtual void bringMainWindowToFront() = 0;
};

} // namespace qm
