// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogSourceFileChooser.h"

#include "ui/Appearance.h"
#include "ui/DialogPalette.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace qm {

namespace {

// A dialog that deletes itself when it closes; `chosen` gets its URLs.
QFileDialog* openDialog(const QString& title, const QString& acceptLabel)
{
    auto* dialog = new QFileDialog(nullptr, title);
    // Qt's own dialog (where the desktop offers none) in the application's colours.
    dialog->setPalette(dialogPalette(Appearance::shared().colorScheme()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, acceptLabel);
    dialog->setWindowModality(Qt::ApplicationModal);
    // The dialog has no parent widget (the application's windows are Qt Quick
    // windows), so nothing gives the keyboard back to the window it was opened
    // from when it closes; without a window manager that does, the job sheet
    // the choice opens would get no keys (Escape, Return). It is given back here.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [opener = QPointer<QWindow>(QGuiApplication::focusWindow())] {
                         if (opener)
                             opener->requestActivate();
                     });
    return dialog;
}

} // namespace

// What the user confirmed, read from the dialog as it is accepted.
void DialogSourceFileChooser::reportOnAccept(QFileDialog* dialog)
{
    QPointer<DialogSourceFileChooser> self(this);
    connect(dialog, &QFileDialog::accepted, this, [self, dialog] {
        const QList<QUrl> urls = dialog->selectedUrls();
        if (self && !urls.isEmpty())
            emit self->chosen(urls);
    });
}

void DialogSourceFileChooser::chooseFiles(const QString& title, const QString& acceptLabel, const QStringList& nameFilters)
{
    QFileDialog* dialog = openDialog(title, acceptLabel);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(nameFilters);
    reportOnAccept(dialog);
    dialog->open();
}

void DialogSourceFileChooser::chooseFolder(const QString& title, const QString& acceptLabel)
{
    QFileDialog* dialog = openDialog(title, acceptLabel);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    reportOnAccept(dialog);
    dialog->open();
}

} // namespace qm
