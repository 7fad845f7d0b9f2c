// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/DesktopShell.h"

#include "app/desktop/WindowChrome.h"
#include "core/QuillmarshLog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qm {

namespace {

// A modal message box needs the widget application; elsewhere the message
// goes to the log, a warning as an error.
void showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& message, const QString& button)
{
    // The cast yields null both when no application object exists and when the process runs a
    // plain core or GUI application, so either case ends in the log.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QString line = title + QStringLiteral(" ") + message;
        if (icon == QMessageBox::Warning)
            QuillmarshLog::app.error(line);
        else
            QuillmarshLog::app.info(line);
        return;
    }
    // The title serves twice, as the window's caption and as the box's main text; the message goes
    // below it as informative text.
    QMessageBox box(icon, title, title);
    box.setInformativeText(message);
    box.addButton(button, QMessageBox::AcceptRole);
    // Runs a nested event loop: the call returns only once the box is closed, while other events
    // are still delivered.
    box.exec();
}

} // namespace

void DesktopShell::showAlert(const QString& title, const QString& message, const QString& button)
{
    showMessageBox(QMessageBox::Warning, title, message, button);
}

void DesktopShell::confirmDestructive(const QString& title, const QString& message, const QString& cancelButton,
                                      const QString& destructiveButton, std::function<void(bool)> answer)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QuillmarshLog::app.error(title + QStringLiteral(" ") + message);
        // Answered before returning, as on the path with a box, so `answer` runs once per call and
        // must not be empty.
        answer(false);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, title);
    box.setInformativeText(message);
    QPushButton* cancel = box.addButton(cancelButton, QMessageBox::RejectRole);
    QPushButton* destructive = box.addButton(destructiveButton, QMessageBox::DestructiveRole);
    // The safe answer is the default and the one Escape gives.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Compares button pointers, so only a click on the destructive button gives true. The callback
    // runs before this method returns.
    answer(box.clickedButton() == destructive);
}

void DesktopShell::showInformation(const QString& title, const QString& message, const QString& button)
{
    showMessageBox(QMessageBox::Information, title, message, button);
}

void DesktopShell::terminate()
{
    // Once the event loop has ended, `main` goes on to drain the work pools and flush the
    // settings.
    QCoreApplication::quit();
}

void DesktopShell::bringMainWindowToFront()
{
    // The qualifier is needed: the bare name would find this method and recurse without end.
    qm::bringMainWindowToFront();
}

} // namespace qm
