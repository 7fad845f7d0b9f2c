// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/desktop/ApplicationShell.h"

namespace qm {

// The shell on this desktop: a message box (a log line where no widget
// application runs), `QCoreApplication::quit` and the registered main window.
class DesktopShell : public ApplicationShell {
public:
    void showAlert(const QString& title, const QString& message, const QString& button) override;
    void confirmDestructive(const QString& title, const QString& message, const QString& cancelButton,
                            const QString& destructiveButton, std::function<void(bool)> answer) override;
    // The informational message box (a log line where no widget application runs).
    static void showInformation(const QString& title, const QString& message, const QString& button);
    void terminate() override;
    void bringMainWindowToFront() override;
};

} // namespace qm
