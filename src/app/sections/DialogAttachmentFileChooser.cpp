// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogAttachmentFileChooser.h"

#include "documents/DocumentExtractor.h"

#include "ui/Appearance.h"
#include "ui/DialogPalette.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

// The documents the chat reads and the images it recognises text in.
QString attachmentNameFilter()
{
    QStringList patterns;
    for (const QString& extension : DocumentExtractor::supportedExtensions())
        if (!DocumentExtractor::explainedUnsupportedExtensions().contains(extension))
            patterns << QStringLiteral("*.") + extension;
    for (const char* image : {"png", "jpg", "jpeg", "heic", "tif", "tiff", "gif", "bmp", "webp"})
        patterns << QStringLiteral("*.") + QLatin1String(image);
    std::sort(patterns.begin(), patterns.end());
    patterns.removeDuplicates();
    return QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

DialogAttachmentFileChooser::~DialogAttachmentFileChooser()
{
    if (m_dialog)
        m_dialog->close();
}

void DialogAttachmentFileChooser::chooseFiles(const QString& title, const QString& acceptLabel)
{
    auto* dialog = new QFileDialog(nullptr, title);
    // Qt's own dialog (where the desktop offers none) in the application's colours.
    dialog->setPalette(dialogPalette(Appearance::shared().colorScheme()));
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, acceptLabel);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(attachmentNameFilter());
    QPointer<DialogAttachmentFileChooser> self(this);
    connect(dialog, &QFileDialog::accepted, this, [self, dialog] {
        const QList<QUrl> urls = dialog->selectedUrls();
        if (self && !urls.isEmpty())
            emit self->chosen(urls);
    });
    dialog->open();
}

} // namespace qm
