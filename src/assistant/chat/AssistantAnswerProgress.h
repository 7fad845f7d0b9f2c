// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversation.h"
#include "assistant/AssistantMessage.h"
#include "assistant/chat/StreamedTextLength.h"
#include "core/CausedFailure.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <functional>

namespace qm {

class AssistantStore;

// The answer being generated in the selected chat: its start, its streamed
// text (written to disk now and then while it grows), its end as finished,
// interrupted or failed, and the chat records a turn changes (its title from
// the first message, its date, the refreshed chat list). Main thread, except
// `deliverPartialText`.
class AssistantAnswerProgress {
public:
    using Failure = std::function<void(std::exception_ptr)>;

    explicit AssistantAnswerProgress(AssistantStore& store);

    void setGenerating(bool value);
    void beginActiveAnswer(const QUuid& conversationID, const QUuid& messageID);
    // The streamed text from any thread, and on the main thread.
    void deliverPartialText(const QString& text, const QUuid& messageID);
    void applyPartialText(const QString& text, const QUuid& messageID);
    void replaceMessage(const AssistantMessage& message);
    void markActiveAnswerInterrupted(const QString& errorText, std::function<void()> done = {});
    void markActiveAnswerFailed(const CausedFailure& failure, std::function<void()> done = {});
    void endAnswer(std::function<void()> done);
    void saveMessageCopy(const AssistantMessage& message, std::function<void(bool failed)> done = {});

    void titleChatFromFirstMessage(const QUuid& conversationID, const QString& text, Failure done);
    void touchConversation(const AssistantConversation& conversation, Failure done);
    void saveConversationReportingError(const AssistantConversation& conversation);
    void refreshConversationList(std::function<void()> done = {});

private:
    void markActiveAnswer(AssistantMessageStatus status, const CausedFailure& failure, std::function<void()> done);

    AssistantStore& m_store;
    qint64 m_lastPartialCheckpointCount = 0;
    StreamedTextLength m_partialLength;
};

} // namespace qm
