// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogAnswerSaveDialog.h"

#include "app/sections/ApplicationFileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace qm {

DialogAnswerSaveDialog::DialogAnswerSaveDialog(const Appearance& appearance)
    : m_appearance(appearance)
{
}

void DialogAnswerSaveDialog::ask(const Request& request, Answer answer)
{
    QFileDialog* dialog = newApplicationFileDialog(m_appearance, request.title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
    dialog->setNameFilters(request.nameFilters);
    dialog->setDirectory(QDir::homePath());
    dialog->selectFile(request.proposedName);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Answered once: by the accepted file, or with nothing when it closes otherwise.
    answerWhenClosed(dialog, std::move(answer));
    dialog->open();
}

} // namespace qm
