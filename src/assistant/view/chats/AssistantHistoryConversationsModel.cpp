// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHistoryConversationsModel.h"

#include "ChatDateText.h"
#include "core/Localization.h"

namespace qm {
namespace {

// An accessible name: the action, a colon, a space and the stored title.
QString actionLabel(const char* action, const QString& title)
{
    return localized(QString::fromUtf8(action)) + QStringLiteral(": ") + title;
}

} // namespace

QString AssistantHistoryConversationsModel::shownTitle(const QString& storedTitle)
{
    static const QString defaultName = QStringLiteral("New chat");
    return storedTitle == defaultName ? localized(defaultName) : storedTitle;
}

QVariant AssistantHistoryConversationsModel::data(const QModelIndex& index, int role) const
{
    const Row* found = rowAt(index);
    if (!found)
        return {};
    const Row& row = *found;
    switch (role) {
    case ConversationIDRole: return row.id.toString(QUuid::WithoutBraces);
    case TitleRole: return shownTitle(row.title);
    case ProjectRole: return row.project.value_or(QString());
    case DateTextRole: return chatDateText(row.updatedAt);
    case IsOpenRole: return row.isOpen;
    case IsCheckedRole: return row.isChecked;
    case SelectLabelRole: return actionLabel("Select chat", row.title);
    case EditLabelRole: return actionLabel("Edit chat", row.title);
    case DeleteLabelRole: return actionLabel("Delete conversation", row.title);
    default: return {};
    }
}

QHash<int, QByteArray> AssistantHistoryConversationsModel::roleNames() const
{
    return {{ConversationIDRole, "conversationID"},
            {TitleRole, "title"},
            {ProjectRole, "project"},
            {DateTextRole, "dateText"},
            {IsOpenRole, "isOpen"},
            {IsCheckedRole, "isChecked"},
            {SelectLabelRole, "selectLabel"},
            {EditLabelRole, "editLabel"},
            {DeleteLabelRole, "deleteLabel"}};
}

} // namespace qm
