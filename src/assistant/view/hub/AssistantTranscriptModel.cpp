// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantTranscriptModel.h"

#include "assistant/view/conversation/AnswerMarkdown.h"
#include "assistant/view/conversation/AssistantMessageDisplayText.h"

#include <algorithm>

namespace qm {

namespace {

QString roleName(AssistantMessageRole role)
{
    switch (role) {
    case AssistantMessageRole::user: return QStringLiteral("user");
    case AssistantMessageRole::assistant: return QStringLiteral("assistant");
    case AssistantMessageRole::tool: return QStringLiteral("tool");
    }
    return {};
}

} // namespace

void AssistantTranscriptModel::setMessages(const std::vector<AssistantMessage>& messages, int limit)
{
    const std::size_t shown = std::min(messages.size(), static_cast<std::size_t>(std::max(limit, 0)));
    std::vector<Row> rows;
    for (auto it = messages.end() - static_cast<std::ptrdiff_t>(shown); it != messages.end(); ++it)
        // The row shows what a message row shows: tool messages by their
        // label and ending, citation markers as numbers, never raw; styled as
        // inline Markdown after escaping, so nothing the text holds is markup.
        rows.push_back({it->id, it->role,
                        AnswerMarkdown::toStyledText(
                            AssistantMessageDisplayText::messageDisplayText(*it, std::nullopt, false))});
    if (!extendsCurrentRows(rows)) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].text == rows[i].text)
            continue;
        m_rows[i].text = rows[i].text;
        emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)), {TextRole});
    }
    if (rows.size() > m_rows.size()) {
        beginInsertRows({}, static_cast<int>(m_rows.size()), static_cast<int>(rows.size()) - 1);
        m_rows.insert(m_rows.end(), rows.begin() + static_cast<std::ptrdiff_t>(m_rows.size()), rows.end());
        endInsertRows();
    }
}

// The same messages first, in the same order, with perhaps more after them.
bool AssistantTranscriptModel::extendsCurrentRows(const std::vector<Row>& rows) const
{
    if (rows.size() < m_rows.size())
        return false;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (rows[i].id != m_rows[i].id || rows[i].role != m_rows[i].role)
            return false;
    return true;
}

int AssistantTranscriptModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant AssistantTranscriptModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole: return row.id.toString(QUuid::WithoutBraces);
    case RoleNameRole: return roleName(row.role);
    case TextRole: return row.text;
    default: return {};
    }
}

QHash<int, QByteArray> AssistantTranscriptModel::roleNames() const
{
    return {{IdRole, "messageID"}, {RoleNameRole, "role"}, {TextRole, "text"}};
}

} // namespace qm
