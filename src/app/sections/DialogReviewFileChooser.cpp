// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogReviewFileChooser.h"

#include "app/sections/ApplicationFileDialog.h"

#include <QFileDialog>
#include <QPointer>

namespace qm {

DialogReviewFileChooser::DialogReviewFileChooser(const Appearance& appearance, QObject* parent)
    : ReviewFileChooser(parent)
    , m_appearance(appearance)
{
}

void DialogReviewFileChooser::chooseFile(const QString& message, const QStringList& nameFilters,
                                         const QString& startFolder)
{
    QFileDialog* dialog = newApplicationFileDialog(m_appearance, message, startFolder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters);
    dialog->setWindowModality(Qt::ApplicationModal);
    QPointer<DialogReviewFileChooser> self(this);
    connect(dialog, &QFileDialog::accepted, this, [self, dialog] {
        const QList<QUrl> urls = dialog->selectedUrls();
        if (self && !urls.isEmpty())
            emit self->chosen(urls.constFirst());
    });
    dialog->open();
}

} // namespace qm
