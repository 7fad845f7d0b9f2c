// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogExportSaveDialog.h"

#include "app/sections/ApplicationFileDialog.h"
#include "core/Localization.h"
#include "ui/Appearance.h"

#include <QFileDialog>

namespace qm {

DialogExportSaveDialog::DialogExportSaveDialog(const Appearance* appearance, QObject* parent)
    : QObject(parent), m_appearance(appearance)
{
}

DialogExportSaveDialog::~DialogExportSaveDialog()
{
    // The dialog goes with the views that asked, which are gone by now: it is
    // taken down without an answer to them.
    if (m_open) {
        QObject::disconnect(m_open, nullptr, nullptr, nullptr);
        delete m_open.data();
    }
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
    answerWhenClosed(dialog, std::move(answer));
    m_open = dialog;
    dialog->open();
}

} // namespace qm
