// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QUuid>

#include <exception>
#include <functional>
#include <vector>

namespace qm {

class AssistantStore;

// Removing from the chat list: whole chats, one exchange of the selected
// chat, or all of its messages. Each runs only while the store is ready for
// input; a failure keeps what the disk still holds on screen and shows in
// the store's error line. Main thread.
class AssistantChatDeletion {
public:
    explicit AssistantChatDeletion(AssistantStore& store);

    void deleteConversations(const QSet<QUuid>& ids, std::function<void()> done = {});
    void deleteExchange(const QUuid& messageID, std::function<void(bool)> done = {});
    void clearConversation(const QUuid& id, std::function<void(bool)> done = {});

private:
    void deleteNextConversation(std::vector<QUuid> targets, std::function<void()> done);
    void finishConversationDeletion(std::exception_ptr kept, std::function<void()> done);
    void endClearFailure(const QUuid& id, std::exception_ptr error, std::function<void(bool)> done);
    void keepDraftsOfListedChats();

    AssistantStore& m_store;
};

} // namespace qm
