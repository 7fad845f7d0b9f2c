// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantTranscriptModel.h"

#include "assistant/view/conversation/AnswerMarkdown.h"
#include "assistant/view/conversation/AssistantMessageDisplayText.h"
#include "assistant/view/messages/AssistantMessageRowModel.h"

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

AssistantTranscriptModel::~AssistantTranscriptModel()
{
    for (Row& row : m_rows)
        delete row.presentation;
}

void AssistantTranscriptModel::setMessages(const std::vector<AssistantMessage>& messages, int limit,
                                           const AssistantMessageRowContext& context)
{
    const std::size_t shown = std::min(messages.size(), static_cast<std::size_t>(std::max(limit, 0)));
    const std::vector<AssistantMessage> shownMessages(messages.end() - static_cast<std::ptrdiff_t>(shown),
                                                      messages.end());
    std::vector<Row> rows;
    for (auto it = shownMessages.begin(); it != shownMessages.end(); ++it)
        // The row shows what a message row shows: tool messages by their
        // label and ending, citation markers as numbers, never raw; styled as
        // inline Markdown after escaping, so nothing the text holds is markup.
        rows.push_back({it->id, it->role,
                        AnswerMarkdown::toStyledText(
                            AssistantMessageDisplayText::messageDisplayText(*it, std::nullopt, false))});
    if (!extendsCurrentRows(rows)) {
        beginResetModel();
        std::swap(m_rows, rows);
        updatePresentations(shownMessages, context);
        endResetModel();
        // The old rows' delegates are gone once the reset is through.
        release(rows);
        return;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].text == rows[i].text)
            continue;
        m_rows[i].text = rows[i].text;
        emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)), {TextRole});
    }
    if (rows.size() > m_rows.size()) {
        const std::size_t first = m_rows.size();
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(rows.size()) - 1);
        m_rows.insert(m_rows.end(), rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end());
        updatePresentations(shownMessages, context);
        endInsertRows();
        return;
    }
    updatePresentations(shownMessages, context);
}

// Every shown row gets its presentation (made on first showing) recomputed;
// a presentation only signals when what it shows changed.
void AssistantTranscriptModel::updatePresentations(const std::vector<AssistantMessage>& shown,
                                                   const AssistantMessageRowContext& context)
{
    for (std::size_t i = 0; i < m_rows.size() && i < shown.size(); ++i) {
        Row& row = m_rows[i];
        if (!row.presentation)
            row.presentation = new AssistantMessageRowModel(row.id, this);
        row.presentation->update(shown[i], context);
    }
}

void AssistantTranscriptModel::release(std::vector<Row>& rows)
{
    for (Row& row : rows)
        if (row.presentation)
            row.presentation->deleteLater();
    rows.clear();
}

AssistantMessageRowModel* AssistantTranscriptModel::rowModel(const QUuid& messageID) const
{
    for (const Row& row : m_rows)
        if (row.id == messageID)
            return row.presentation;
    return nullptr;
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
    case RowRole: return QVariant::fromValue(row.presentation);
    default: return {};
    }
}

QHash<int, QByteArray> AssistantTranscriptModel::roleNames() const
{
    return {{IdRole, "messageID"}, {RoleNameRole, "role"}, {TextRole, "text"}, {RowRole, "row"}};
}

} // namespace qm
