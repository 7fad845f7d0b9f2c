// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace qm {

// The application's own platform calls that the quit sequence and the
// menu-bar item make: a modal alert, ending the event loop and bringing the
// main window forward. Main thread only.
class ApplicationShell {
public:
    virtual ~ApplicationShell() = default;
    // Shows a modal alert (title, informative text, the one button).
    virtual void showAlert(const QString& title, const QString& message, const QString& button) = 0;
    // Asks in a modal alert whether to go on with something that loses work:
    // `answer` hears true for the destructive button, false for the cancel
    // button (and for Escape). Where nothing can be asked, the answer is false.
    virtual void confirmDestructive(const QString& title, const QString& message, const QString& cancelButton,
                                    const QString& destructiveButton, std::function<void(bool)> answer) = 0;
    // Ends the process's event loop.
    virtual void terminate() = 0;
    // Brings the registered main window to the front.
    virtual void bringMainWindowToFront() = 0;
};

} // namespace qm
