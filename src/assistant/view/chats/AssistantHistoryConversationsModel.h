// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChatSheetRowsModel.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace qm {

// One chat of the chat history: its stored title and project, its day, and
// whether it is the open chat or ticked in selection mode.
struct ChatHistoryRow {
    QUuid id;
    QString title;
    std::optional<QString> project;
    QDateTime updatedAt;
    bool isOpen = false;
    bool isChecked = false;
    friend bool operator==(const ChatHistoryRow&, const ChatHistoryRow&) = default;
};

// The rows of the chat history: the chats the search and the project filter
// let through, in the order shown.
class AssistantHistoryConversationsModel : public ChatSheetRowsModel<ChatHistoryRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the chat history sheet's model")

public:
    using Row = ChatHistoryRow;
    enum Role {
        ConversationIDRole = Qt::UserRole + 1,
        TitleRole,
        ProjectRole,
        DateTextRole,
        IsOpenRole,
        IsCheckedRole,
        SelectLabelRole,
        EditLabelRole,
        DeleteLabelRole,
    };

    using ChatSheetRowsModel::ChatSheetRowsModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The texts that follow the interface language are read again.
    void refreshTexts() { textsChanged({TitleRole, DateTextRole, SelectLabelRole, EditLabelRole, DeleteLabelRole}); }

    // The title a row shows: the stored one, except that the default name
    // "New chat" reads in the interface language.
    static QString shownTitle(const QString& storedTitle);
};

} // namespace qm
