// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogSourceFileChooser.h"

#include "app/sections/ApplicationFileDialog.h"

#include <QFileDialog>
#include <QPointer>

namespace qm {

namespace {

// A modal open dialog that deletes itself when it closes.
QFileDialog* openDialog(const Appearance& appearance, const QString& title, const QString& acceptLabel)
{
    QFileDialog* dialog = newApplicationFileDialog(appearance, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, acceptLabel);
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

} // namespace

// What the user confirmed, read from the dialog as it is accepted.
DialogSourceFileChooser::DialogSourceFileChooser(const Appearance& appearance, QObject* parent)
    : SourceFileChooser(parent)
    , m_appearance(appearance)
{
}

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
    QFileDialog* dialog = openDialog(m_appearance, title, acceptLabel);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(nameFilters);
    reportOnAccept(dialog);
    dialog->open();
}

void DialogSourceFileChooser::chooseFolder(const QString& title, const QString& acceptLabel)
{
    QFileDialog* dialog = openDialog(m_appearance, title, acceptLabel);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    reportOnAccept(dialog);
    dialog->open();
}

} // namespace qm
