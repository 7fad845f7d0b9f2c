// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DesktopShell.h"

#include "app/WindowChrome.h"
#include "core/QuillmarshLog.h"

#include <QApplication>
#include <QMessageBox>

namespace qm {

// Carries out the shell's calls with Qt; the alert blocks its caller until it is dismissed, or
// goes to the log when the process has no `QApplication`, without which widgets cannot be created.
void DesktopShell::showAlert(const QString& title, const QString& message, const QString& button)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QuillmarshLog::app.error(title + QStringLiteral(" ") + message);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, title);
    box.setInformativeText(message);
    box.addButton(button, QMessageBox::AcceptRole);
    box.exec();
}

void DesktopShell::terminate()
{
    QCoreApplication::quit();
}

void DesktopShell::bringMainWindowToFront()
{
    // The qualifier picks the free function; the bare name would call this method again without
    // end.
    qm::bringMainWindowToFront();
}

} // namespace qm
