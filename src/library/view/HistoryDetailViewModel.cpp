// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/HistoryDetailViewModel.h"

namespace qm {

HistoryDetailViewModel::HistoryDetailViewModel(HistoryDetailEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(environment)
{
}

HistoryDetailViewModel::~HistoryDetailViewModel() = default;

void HistoryDetailViewModel::setItem(std::optional<HistoryItem> item)
{
    if (m_item == item)
        return;
    m_item = std::move(item);
    emit itemChanged();
}

QString HistoryDetailViewModel::itemIdText() const
{
    return m_item ? m_item->id.toString(QUuid::WithoutBraces) : QString();
}

QString HistoryDetailViewModel::title() const
{
    return m_item ? m_item->sourceName : QString();
}

void HistoryDetailViewModel::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
}

// --- editing entry points used by the library list ---
void HistoryDetailViewModel::beginEditing()
{
    if (m_item)
        setEditing(true);
}

void HistoryDetailViewModel::discardEdit()
{
    setEditing(false);
}
// --- end of the editing entry points ---

void HistoryDetailViewModel::setEditing(bool editing)
{
    if (m_isEditing == editing)
        return;
    m_isEditing = editing;
    emit isEditingChanged();
}

} // namespace qm
