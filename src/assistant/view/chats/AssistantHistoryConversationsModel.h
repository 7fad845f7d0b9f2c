// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/RowListModel.h"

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
class AssistantHistoryConversationsModel : public RowListModel<ChatHistoryRow> {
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

    explicit AssistantHistoryConversationsModel(QObject* parent = nullptr);

    // The sheet rebuilds its rows at every change of the store, which fires
    // while an answer streams: the same chats in the same order change in
    // place, so the view keeps its delegates (and a focused button its focus).
    void setRows(std::vector<Row> rows) { replaceRowsByID(std::move(rows)); }
    // The texts that follow the interface language are read again.
    void refreshTexts()
    {
        allRowsChanged({TitleRole, DateTextRole, SelectLabelRole, EditLabelRole, DeleteLabelRole});
    }

    // The title a row shows: the stored one, except that the default name
    // "New chat" reads in the interface language.
    static QString shownTitle(const QString& storedTitle);
};

} // namespace qm
