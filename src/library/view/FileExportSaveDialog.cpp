// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/FileExportSaveDialog.h"

#include "platform/StandardFolders.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

void FileExportSaveDialog::ask(const Request& request, Answer answer)
{
    this->answer(std::nullopt);
    m_request = request;
    m_answer = std::move(answer);
    emit requestChanged();
    emit openRequested();
}

QUrl FileExportSaveDialog::proposedFile() const
{
    // A folder that does not exist would make the save fail after the user
    // confirmed it, with a message about permissions; the home folder always
    // exists, and the application does not make folders the user did not ask for.
    const QString documents = StandardFolders::documents();
    const QString folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(m_request.proposedName));
}

void FileExportSaveDialog::accept(const QUrl& file)
{
    answer(file.isLocalFile() ? std::optional(file.toLocalFile()) : std::nullopt);
}

void FileExportSaveDialog::reject()
{
    answer(std::nullopt);
}

void FileExportSaveDialog::answer(std::optional<QString> path)
{
    // Taken out first: the answer may ask again.
    Answer pending = std::exchange(m_answer, nullptr);
    if (pending)
        pending(std::move(path));
}

} // namespace qm
