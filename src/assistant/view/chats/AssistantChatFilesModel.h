// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChatSheetRowsModel.h"
#include "assistant/AssistantAttachment.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// One file of the chat files sheet.
struct ChatFileRow {
    QUuid id;
    QString displayName;
    AssistantAttachmentKind kind = AssistantAttachmentKind::document;
    QDateTime createdAt;
    QString failureText;
    friend bool operator==(const ChatFileRow&, const ChatFileRow&) = default;
};

// The rows of the chat files sheet: one per attachment of the selected chat,
// with its name, kind, day and the failure text of a removal that failed.
class AssistantChatFilesModel : public ChatSheetRowsModel<ChatFileRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the chat files sheet's model")

public:
    using Row = ChatFileRow;
    enum Role {
        FileIDRole = Qt::UserRole + 1,
        DisplayNameRole,
        SymbolRole,
        DateTextRole,
        DeleteLabelRole,
        FailureTextRole,
    };

    using ChatSheetRowsModel::ChatSheetRowsModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The texts that follow the interface language are read again.
    void refreshTexts() { textsChanged({DateTextRole, DeleteLabelRole}); }
};

} // namespace qm
