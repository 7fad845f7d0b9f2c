// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantChatFilesModel.h"

#include "ChatDateText.h"
#include "core/Localization.h"

namespace qm {

namespace {

// Maps each file row of a chat to the named roles QML reads and hands that table to the generic
// RowListModel, which the model class builds on. Plain fields are bound by member pointer, while
// the symbol, date and delete label are worked out by a function from the row.
const AssistantChatFilesModel::RowRoles& fileRoles()
{
    using Model = AssistantChatFilesModel;
    // Built on first use and shared by all instances, so an entry must depend on its row alone.
    static const Model::RowRoles roles{
        Model::idField(Model::FileIDRole, "fileID", &ChatFileRow::id),
        Model::field(Model::DisplayNameRole, "displayName", &ChatFileRow::displayName),
        {Model::SymbolRole, "symbol",
         [](const ChatFileRow& row) {
             // Only imageOCR gets the photo symbol; any other kind falls back to the document one.
             return QVariant(row.kind == AssistantAttachmentKind::imageOCR ? QStringLiteral("photo")
                                                                          : QStringLiteral("doc.text"));
         }},
        {Model::DateTextRole, "dateText", [](const ChatFileRow& row) { return QVariant(chatDateText(row.createdAt)); }},
        // The whole name, even where the row cuts it after two lines.
        {Model::DeleteLabelRole, "deleteLabel",
         [](const ChatFileRow& row) { return QVariant(localized("Delete from chat") + QStringLiteral(": ") + row.displayName); }},
        Model::field(Model::FailureTextRole, "failureText", &ChatFileRow::failureText),
    };
    return roles;
}

} // namespace

AssistantChatFilesModel::AssistantChatFilesModel(QObject* parent) : RowListModel(fileRoles(), parent) {}

} // namespace qm
