// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentReplyStream.h"

#include "llm/ReasoningText.h"
#include "llm/query/ConversationPrompt.h"

#include <algorithm>

namespace qm {

AgentReplyStream::AgentReplyStream(std::function<void(const QString&)> show)
    : m_state(std::make_shared<State>())
{
    m_state->show = std::move(show);
}

std::function<void(const QString&)> AgentReplyStream::onToken() const
{
    return [state = m_state](const QString& soFar) {
        if (!state->open || !state->show)
            return;
        const QString shown = shownSoFar(soFar);
        // Only a longer prefix is news; a thought or a fence never shrinks
        // what is already on screen.
        if (shown.size() <= state->shown.size())
            return;
        state->shown = shown;
        state->show(shown);
    };
}

void AgentReplyStream::close()
{
    m_state->open = false;
}

QString AgentReplyStream::shownSoFar(const QString& soFar)
{
    // A finished thought is no part of the answer; an unfinished one opens
    // with "<" and so shows nothing below.
    const QString text = replyWithinItsTurn(ReasoningText::remove(soFar));
    qsizetype end = text.size();
    for (const QChar opening : {u'{', u'<', u'`'})
        if (const qsizetype at = text.indexOf(opening); at >= 0)
            end = std::min(end, at);
    QString shown = text.left(end);
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return shown.trimmed().isEmpty() ? QString() : shown;
}

} // namespace qm
