// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachment.h"
#include "ui/RowListModel.h"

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
class AssistantChatFilesModel : public RowListModel<ChatFileRow> {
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

    explicit AssistantChatFilesModel(QObject* parent = nullptr);

    // The sheet rebuilds its rows at every change of the store, which fires
    // while an answer streams: the same files in the same order change in
    // place, so the view keeps its delegates (and a focused button its focus).
    void setRows(std::vector<Row> rows) { replaceRowsByID(std::move(rows)); }
    // The texts that follow the interface language are read again.
    void refreshTexts() { allRowsChanged({DateTextRole, DeleteLabelRole}); }
};

} // namespace qm
