// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantTranscriptScrollModel.h"

#include "assistant/chat/AssistantStore.h"
#include "base/MainThread.h"
#include "base/text/Graphemes.h"

#include <QPointer>

namespace qm {

AssistantTranscriptScrollModel::AssistantTranscriptScrollModel(AssistantStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_seenSelection(store.selectedConversationID())
{
}

void AssistantTranscriptScrollModel::storeChanged()
{
    const std::optional<QUuid> selection = m_store.selectedConversationID();
    if (selection != m_seenSelection) {
        m_seenSelection = selection;
        m_visibleMessageLimit = messageWindow;
        m_atChatBottom = true;
        m_seenMessageCount.reset();
    }
    const auto count = static_cast<qsizetype>(m_store.currentMessages().size());
    if (m_seenMessageCount && *m_seenMessageCount != count) {
        // New messages widen the window, so the oldest row shown stays.
        if (*m_seenMessageCount > 0 && count > *m_seenMessageCount)
            m_visibleMessageLimit += static_cast<int>(count - *m_seenMessageCount);
        m_atChatBottom = true;
    }
    m_seenMessageCount = count;
    followScrollUpdate();
}

bool AssistantTranscriptScrollModel::showsEarlierMessages() const
{
    return m_visibleMessageLimit < static_cast<int>(m_store.currentMessages().size());
}

void AssistantTranscriptScrollModel::showEarlierMessages()
{
    m_visibleMessageLimit += messageWindow;
    emit windowWidened();
    emit changed();
}

void AssistantTranscriptScrollModel::updateAtChatBottom(bool atBottom)
{
    if (atBottom == m_atChatBottom)
        return;
    m_atChatBottom = atBottom;
    emit changed();
}

void AssistantTranscriptScrollModel::jumpToLatest()
{
    // The observer sets the flag once the end is in view.
    emit scrollToEndRequested(true);
}

// Keyed to the chat's content: a switch, a new or removed message, or the
// last message's text growing. The newest change wins; the scroll waits one
// turn of the event loop so the rows are laid out first.
void AssistantTranscriptScrollModel::followScrollUpdate()
{
    const std::vector<AssistantMessage>& messages = m_store.currentMessages();
    ScrollUpdate update{m_store.selectedConversationID(),
                        messages.empty() ? std::nullopt : std::optional<QUuid>(messages.back().id),
                        static_cast<qsizetype>(messages.size()),
                        messages.empty() ? 0 : graphemeCount(messages.back().text)};
    if (m_seenScrollUpdate == update)
        return;
    m_seenScrollUpdate = update;
    scrollToLatestIfAtBottom();
}

void AssistantTranscriptScrollModel::scrollToLatestIfAtBottom()
{
    const quint64 generation = ++m_followGeneration;
    QPointer<AssistantTranscriptScrollModel> self(this);
    postToMainThread([self, generation] {
        if (!self || generation != self->m_followGeneration || !self->m_atChatBottom)
            return;
        emit self->scrollToEndRequested(false);
    });
}

} // namespace qm
