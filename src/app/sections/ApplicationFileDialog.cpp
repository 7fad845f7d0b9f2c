// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ApplicationFileDialog.h"

#include "platform/StandardFolders.h"
#include "ui/Appearance.h"
#include "ui/DialogPalette.h"

#include <QDir>
#include <QFileInfo>

#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <utility>

namespace qm {

void answerWhenClosed(QFileDialog* dialog, std::function<void(std::optional<QString> path)> answer)
{
    auto pending = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(answer));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, pending](int result) {
        const QStringList files = dialog->selectedFiles();
        const auto reply = std::exchange(*pending, nullptr);
        if (!reply)
            return;
        if (result == QDialog::Accepted && !files.isEmpty())
            reply(files.front());
        else
            reply(std::nullopt);
    });
}

QString userStartFolder()
{
    const QString documents = StandardFolders::documents();
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QFileDialog* newApplicationFileDialog(const Appearance& appearance, const QString& title, const QString& folder)
{
    auto* dialog = new QFileDialog(nullptr, title, folder.isEmpty() ? userStartFolder() : folder);
    dialog->setPalette(dialogPalette(appearance.colorScheme()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [opener = QPointer<QWindow>(QGuiApplication::focusWindow())] {
                         if (opener)
                             opener->requestActivate();
                     });
    return dialog;
}

} // namespace qm
