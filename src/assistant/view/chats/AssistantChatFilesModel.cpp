// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantChatFilesModel.h"

#include "ChatDateText.h"
#include "core/Localization.h"

namespace qm {

QVariant AssistantChatFilesModel::data(const QModelIndex& index, int role) const
{
    const Row* found = rowAt(index);
    if (!found)
        return {};
    const Row& row = *found;
    switch (role) {
    case FileIDRole: return row.id.toString(QUuid::WithoutBraces);
    case DisplayNameRole: return row.displayName;
    case SymbolRole:
        return row.kind == AssistantAttachmentKind::imageOCR ? QStringLiteral("photo") : QStringLiteral("doc.text");
    case DateTextRole: return chatDateText(row.createdAt);
    // The whole name, even where the row cuts it after two lines.
    case DeleteLabelRole: return localized(QStringLiteral("Delete from chat")) + QStringLiteral(": ") + row.displayName;
    case FailureTextRole: return row.failureText;
    default: return {};
    }
}

QHash<int, QByteArray> AssistantChatFilesModel::roleNames() const
{
    return {{FileIDRole, "fileID"},       {DisplayNameRole, "displayName"}, {SymbolRole, "symbol"},
            {DateTextRole, "dateText"},   {DeleteLabelRole, "deleteLabel"}, {FailureTextRole, "failureText"}};
}

} // namespace qm
