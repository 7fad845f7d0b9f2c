// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogExportSaveDialog.h"

#include "app/sections/ApplicationFileDialog.h"
#include "core/Localization.h"
#include "ui/Appearance.h"

#include <QFileDialog>

#include <memory>

namespace qm {

DialogExportSaveDialog::DialogExportSaveDialog(const Appearance* appearance) : m_appearance(appearance) {}

DialogExportSaveDialog::~DialogExportSaveDialog()
{
    if (m_open)
        m_open->close();
}

void DialogExportSaveDialog::ask(const Request& request, Answer answer)
{
    if (m_open)
        m_open->close();
    QFileDialog* dialog = m_appearance ? newApplicationFileDialog(*m_appearance, localized(u"Save"_qs), userStartFolder())
                                       : new QFileDialog(nullptr, localized(u"Save"_qs), userStartFolder());
    if (!m_appearance)
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setLabelText(QFileDialog::Accept, localized(u"Save"_qs));
    dialog->setLabelText(QFileDialog::Reject, localized(u"Cancel"_qs));
    if (!request.nameFilters.isEmpty())
        dialog->setNameFilters(request.nameFilters);
    dialog->selectFile(request.proposedName);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Answered once: by the accepted file, or with nothing when it closes otherwise.
    auto pending = std::make_shared<Answer>(std::move(answer));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, pending](int result) {
        const QStringList files = dialog->selectedFiles();
        const Answer reply = std::exchange(*pending, nullptr);
        if (!reply)
            return;
        if (result == QDialog::Accepted && !files.isEmpty())
            reply(files.front());
        else
            reply(std::nullopt);
    });
    m_open = dialog;
    dialog->open();
}

} // namespace qm
