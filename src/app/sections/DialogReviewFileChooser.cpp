// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogReviewFileChooser.h"

#include "ui/Appearance.h"
#include "ui/DialogPalette.h"

#include <QFileDialog>
#include <QPointer>

namespace qm {

void DialogReviewFileChooser::chooseFile(const QString& message, const QStringList& nameFilters,
                                         const QString& startFolder)
{
    auto* dialog = new QFileDialog(nullptr, message, startFolder);
    // Qt's own dialog (where the desktop offers none) in the application's colours.
    dialog->setPalette(dialogPalette(Appearance::shared().colorScheme()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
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
