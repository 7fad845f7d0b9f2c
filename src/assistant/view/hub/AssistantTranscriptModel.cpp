// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantTranscriptModel.h"

#include "assistant/view/messages/AssistantMessageRowModel.h"

#include <QHash>

#include <algorithm>
#include <utility>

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

// The rows' own presentations show the messages; the model itself only
// keeps which messages its rows are, so an unchanged row costs nothing here.
void AssistantTranscriptModel::setMessages(const std::vector<AssistantMessage>& messages, int limit,
                                           const AssistantMessageRowContext& context)
{
    const std::size_t count = std::min(messages.size(), static_cast<std::size_t>(std::max(limit, 0)));
    const std::span<const AssistantMessage> shown = std::span(messages).last(count);
    std::vector<Row> rows;
    rows.reserve(shown.size());
    for (const AssistantMessage& message : shown)
        rows.push_back({message.id, message.role});
    if (!extendsCurrentRows(rows)) {
        beginResetModel();
        carryPresentations(m_rows, rows);
        std::swap(m_rows, rows);
        updatePresentations(shown, context);
        endResetModel();
        // The old rows' delegates are gone once the reset is through.
        release(rows);
        return;
    }
    if (rows.size() > m_rows.size()) {
        const std::size_t first = m_rows.size();
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(rows.size()) - 1);
        m_rows.insert(m_rows.end(), rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end());
        updatePresentations(shown, context);
        endInsertRows();
        return;
    }
    updatePresentations(shown, context);
}

// Every shown row gets its presentation (made on first showing) updated;
// a presentation only works anew when what it reads changed.
void AssistantTranscriptModel::updatePresentations(std::span<const AssistantMessage> shown,
                                                   const AssistantMessageRowContext& context)
{
    for (std::size_t i = 0; i < m_rows.size() && i < shown.size(); ++i) {
        Row& row = m_rows[i];
        if (!row.presentation)
            row.presentation = new AssistantMessageRowModel(row.id, this);
        row.presentation->update(shown[i], context);
    }
}

// A message still shown after a reset (the window moved, a message went)
// keeps its presentation, and so its open inspector and research cards.
void AssistantTranscriptModel::carryPresentations(std::vector<Row>& from, std::vector<Row>& to)
{
    QHash<QUuid, Row*> previous;
    for (Row& row : from)
        if (row.presentation)
            previous.insert(row.id, &row);
    for (Row& row : to)
        if (Row* before = previous.value(row.id); before && before->presentation)
            row.presentation = std::exchange(before->presentation, nullptr);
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
    case RowRole: return QVariant::fromValue(row.presentation);
    default: return {};
    }
}

QHash<int, QByteArray> AssistantTranscriptModel::roleNames() const
{
    return {{IdRole, "messageID"}, {RoleNameRole, "role"}, {RowRole, "row"}};
}

} // namespace qm
