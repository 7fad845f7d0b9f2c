// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionPaneState.h"

namespace qm {

namespace {

// Writes `value` into `field` and reports whether it changed.
template <typename T>
bool assign(T& field, const T& value)
{
    // An equal value stops here, so setting the same thing twice emits nothing. Each setter below
    // relies on this: it signals only when the field really changed, and after the new value is
    // stored, so a slot that reads the property sees it.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// Maps no item to an empty optional, so optionalIdText alone decides how absence is spelled, for
// items and for the plain id alike.
QString SectionPaneState::itemIDText(const std::optional<HistoryItem>& item)
{
    return optionalIdText(item ? std::optional(item->id) : std::nullopt);
}

void SectionPaneState::setIsLiveTranscriptExpanded(bool value)
{
    if (assign(m_isLiveTranscriptExpanded, value))
        emit isLiveTranscriptExpandedChanged();
}

void SectionPaneState::setConfirmClearLiveTranscript(bool value)
{
    if (assign(m_confirmClearLiveTranscript, value))
        emit confirmClearLiveTranscriptChanged();
}

void SectionPaneState::setSubtitleDeleteTarget(const std::optional<HistoryItem>& value)
{
    if (assign(m_subtitleDeleteTarget, value))
        emit subtitleDeleteTargetChanged();
}

void SectionPaneState::setSubtitleItemID(const std::optional<QUuid>& value)
{
    if (assign(m_subtitleItemID, value))
        emit subtitleItemIDChanged();
}

void SectionPaneState::setSubtitleDubbingItem(const std::optional<HistoryItem>& value)
{
    if (assign(m_subtitleDubbingItem, value))
        emit subtitleDubbingItemChanged();
}

} // namespace qm
