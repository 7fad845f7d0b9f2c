// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/DownloadedResultCardModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "platform/FileManager.h"

namespace qm {

DownloadedResultCardModel::DownloadedResultCardModel(VideoDownloadController& controller, FileManager* files,
                                                     QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_files(files)
{
    connect(&m_controller, &VideoDownloadController::changed, this, &DownloadedResultCardModel::changed);
}

QString DownloadedResultCardModel::tone() const
{
    return actionIsUndo() ? QStringLiteral("warning") : QStringLiteral("success");
}

QString DownloadedResultCardModel::icon() const
{
    return actionIsUndo() ? QStringLiteral("trash") : QStringLiteral("film.fill");
}

QString DownloadedResultCardModel::title() const
{
    return actionIsUndo() ? localized("Downloaded file moved to Trash") : localized("Downloaded file");
}

QString DownloadedResultCardModel::actionTitle() const
{
    if (actionIsUndo())
        return localized("Undo");
    return m_controller.lastSavedFile().isEmpty() ? QString() : localized("Show in the file manager");
}

QString DownloadedResultCardModel::menuLabel() const
{
    return localized("Result actions") + QStringLiteral(": ") + fileName();
}

QString DownloadedResultCardModel::confirmationMessage() const
{
    return formatPlaceholders(localized("“%@” will move from Downloads to the Trash. You can undo this action."), {fileName()});
}

void DownloadedResultCardModel::runAction()
{
    if (actionIsUndo()) {
        m_controller.undoResultDeletion();
        return;
    }
    const QString saved = m_controller.lastSavedFile();
    if (saved.isEmpty())
        return;
    (m_files ? *m_files : FileManager::desktop()).revealFile(saved);
}

void DownloadedResultCardModel::confirmDelete() { m_controller.deleteResult(); }
void DownloadedResultCardModel::dismiss() { m_controller.setResultCardDismissed(true); }

} // namespace qm
