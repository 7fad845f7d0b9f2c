// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChatDeletionTarget.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

class AssistantStore;
class ListeningControl;

// The chat screen's pending item deletion: a question or answer with its
// exchange, a chat file, the chat's contents or the live transcript. A
// request records the target and the confirmation asks; nothing is deleted
// before its "Delete". Main thread only.
class AssistantChatDeletionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the chat screen")

    Q_PROPERTY(bool hasChatDeletion READ hasChatDeletion NOTIFY changed)
    Q_PROPERTY(QString chatDeletionTitle READ chatDeletionTitle NOTIFY changed)
    Q_PROPERTY(QString chatDeletionMessage READ chatDeletionMessage NOTIFY changed)

public:
    // What a confirmed deletion touches besides the store; each may be none.
    struct Collaborators {
        ListeningControl* listening = nullptr; // none: listen mode never runs
        std::function<void()> clearListeningTranscript;
        // The message read aloud from its row, and stopping that reading:
        // a deleted exchange or cleared chat must not go on speaking.
        std::function<std::optional<QUuid>()> readingMessageID;
        std::function<void()> stopReading;
    };

    AssistantChatDeletionModel(AssistantStore& store, Collaborators collaborators, QObject* parent = nullptr);

    bool hasChatDeletion() const { return m_chatDeletion.has_value(); }
    QString chatDeletionTitle() const;
    QString chatDeletionMessage() const;
    const std::optional<ChatDeletionTarget>& chatDeletion() const { return m_chatDeletion; }

    Q_INVOKABLE void requestMessageDeletion(const QString& messageID);
    Q_INVOKABLE void requestAttachmentDeletion(const QString& attachmentID);
    Q_INVOKABLE void requestTranscriptDeletion();
    void requestDeletion(ChatDeletionTarget target);
    Q_INVOKABLE void cancelChatDeletion();
    // The item confirmation's "Delete".
    Q_INVOKABLE void confirmChatDeletion();

signals:
    void changed();

private:
    void stopReadingIf(const std::function<bool(const QUuid& reading)>& among);

    AssistantStore& m_store;
    Collaborators m_collaborators;
    std::optional<ChatDeletionTarget> m_chatDeletion;
};

} // namespace qm
