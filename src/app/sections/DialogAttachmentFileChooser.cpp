// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogAttachmentFileChooser.h"

#include "documents/DocumentExtractor.h"

#include "app/sections/ApplicationFileDialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace qm {

DialogAttachmentFileChooser::DialogAttachmentFileChooser(const Appearance& appearance, QObject* parent)
    : AttachmentFileChooser(parent)
    , m_appearance(appearance)
{
}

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
    QFileDialog* dialog = newApplicationFileDialog(m_appearance, title);
    m_dialog = dialog;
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
