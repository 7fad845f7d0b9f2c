// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantFilesSheetModel.h"

#include "assistant/chat/AssistantStore.h"
#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

// Rebuilds its rows from the store's attachments at each store change and takes a removal through
// a question first. requestDelete copies the chosen row, confirmDeletion hands its id to the
// store, and the store's callback ends in finishDeletion. Failure texts are kept by file id
// outside the rows, so that reloadRows can put them back on the new rows each time.
AssistantFilesSheetModel::AssistantFilesSheetModel(AssistantStore& store, QObject* parent)
    : QObject(parent), m_store(&store)
{
    connect(&store, &AssistantStore::changed, this, &AssistantFilesSheetModel::reloadRows);
    InterfaceLanguage::followChanges(this, [this] {
        m_files.refreshTexts();
        emit changed();
    });
    reloadRows();
}

bool AssistantFilesSheetModel::canDelete() const
{
    return m_store && m_store->isReadyForInput();
}

QString AssistantFilesSheetModel::deletionMessage() const
{
    if (!m_deleting)
        return {};
    return m_deleting->displayName + QStringLiteral("\n\n")
           + localized(QStringLiteral("The chat copy will be deleted and removed from future chat context. Original "
                                      "files and saved research in the library are kept. Earlier answers are kept."));
}

void AssistantFilesSheetModel::requestDelete(const QString& fileID)
{
    const QUuid id(fileID);
    const auto& rows = m_files.rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& candidate) { return candidate.id == id; });
    // The question opens only for a file listed at this moment and while the store takes input;
    // otherwise an earlier question stays as it was.
    if (row == rows.end() || !canDelete())
        return;
    // A copy, because reloadRows can replace the rows while the question is open.
    m_deleting = *row;
    emit changed();
}

void AssistantFilesSheetModel::cancelDeletion()
{
    if (!m_deleting)
        return;
    m_deleting.reset();
    emit changed();
}

void AssistantFilesSheetModel::confirmDeletion()
{
    if (!m_deleting || !m_store)
        return;
    // The id is taken out first, since the reset destroys the row that holds it.
    const QUuid id = m_deleting->id;
    m_deleting.reset();
    // The store refuses quietly when it is busy, has no chat or no longer
    // holds the file; only a removal it starts can fail.
    AssistantStore& store = *m_store;
    const bool attempted = store.isReadyForInput() && store.selectedConversationID() && store.attachments().contains(id);
    // A new try drops the old failure text; the row loses it at the next reloadRows.
    m_failures.remove(id);
    emit changed();
    // The callback can run after the sheet is destroyed; the guarded pointer is null by then.
    QPointer<AssistantFilesSheetModel> alive(this);
    store.attachmentImports().deleteAttachment(id, [alive, id, attempted](bool deleted) {
        if (alive)
            alive->finishDeletion(id, attempted, deleted);
    });
}

void AssistantFilesSheetModel::finishDeletion(const QUuid& id, bool attempted, bool deleted)
{
    if (attempted && !deleted && m_store) {
        const QString error = m_store->errorMessage().value_or(QString());
        m_failures.insert(id, error.isEmpty() ? localized(QStringLiteral("The file could not be deleted from this chat."))
                                              : error);
    }
    reloadRows();
}

void AssistantFilesSheetModel::reloadRows()
{
    std::vector<AssistantChatFilesModel::Row> rows;
    if (m_store) {
        for (const auto& [id, context] : m_store->attachments()) {
            const AssistantAttachment& attachment = context.attachment;
            rows.push_back({attachment.id, attachment.displayName, attachment.kind, attachment.createdAt,
                            m_failures.value(attachment.id)});
        }
    }
    // Files with equal times keep the order in which the store lists them.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
    m_files.setRows(std::move(rows));
    emit changed();
}

} // namespace qm
