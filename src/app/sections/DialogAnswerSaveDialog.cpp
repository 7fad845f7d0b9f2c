// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DialogAnswerSaveDialog.h"

#include "app/sections/ApplicationFileDialog.h"

#include <QDir>
#include <QFileDialog>

#include <memory>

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
    dialog->open();
}

} // namespace qm
