// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHistoryConversationsModel.h"

#include "ChatDateText.h"
#include "core/Localization.h"

namespace qm {

namespace {

// An accessible name: the action, a colon, a space and the stored title.
QString actionLabel(const char* action, const QString& title)
{
    // The action is a text key and is translated, the title is appended as stored: "Select chat"
    // and "Taxes" read "Select chat: Taxes" in English.
    return localized(action) + QStringLiteral(": ") + title;
}

// The role table handed to the base class. A chat without a project yields an empty string, and
// the date and label texts are computed at each read, which is why refreshTexts only has to
// announce those roles.
const AssistantHistoryConversationsModel::RowRoles& conversationRoles()
{
    using Model = AssistantHistoryConversationsModel;
    using Row = ChatHistoryRow;
    // Static, so the returned reference stays valid for the models built with it.
    static const Model::RowRoles roles{
        Model::idField(Model::ConversationIDRole, "conversationID", &Row::id),
        {Model::TitleRole, "title", [](const Row& row) { return QVariant(Model::shownTitle(row.title)); }},
        {Model::ProjectRole, "project", [](const Row& row) { return QVariant(row.project.value_or(QString())); }},
        {Model::DateTextRole, "dateText", [](const Row& row) { return QVariant(chatDateText(row.updatedAt)); }},
        Model::field(Model::IsOpenRole, "isOpen", &Row::isOpen),
        Model::field(Model::IsCheckedRole, "isChecked", &Row::isChecked),
        {Model::SelectLabelRole, "selectLabel", [](const Row& row) { return QVariant(actionLabel("Select chat", row.title)); }},
        {Model::EditLabelRole, "editLabel", [](const Row& row) { return QVariant(actionLabel("Edit chat", row.title)); }},
        {Model::DeleteLabelRole, "deleteLabel",
         [](const Row& row) { return QVariant(actionLabel("Delete conversation", row.title)); }},
    };
    return roles;
}

} // namespace

AssistantHistoryConversationsModel::AssistantHistoryConversationsModel(QObject* parent)
    : RowListModel(conversationRoles(), parent)
{
}

QString AssistantHistoryConversationsModel::shownTitle(const QString& storedTitle)
{
    static const QString defaultName = QStringLiteral("New chat");
    // The comparison is exact and against the untranslated text: "New chat" is translated, while
    // "new chat" shows as stored.
    return storedTitle == defaultName ? localized(defaultName) : storedTitle;
}

} // namespace qm
