// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class AssistantStore;

// How much of the selected chat's transcript shows and whether it follows the
// newest message: the newest rows in a window that the user widens upward,
// and a scroll to the end whenever the chat's content moves while its end is
// in view. A chat switch starts the window fresh. Main thread only.
class AssistantTranscriptScrollModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the chat screen")

    Q_PROPERTY(bool showsEarlierMessages READ showsEarlierMessages NOTIFY changed)
    Q_PROPERTY(int visibleMessageLimit READ visibleMessageLimit NOTIFY changed)
    Q_PROPERTY(bool atChatBottom READ atChatBottom NOTIFY changed)

public:
    static constexpr int messageWindow = 60;

    explicit AssistantTranscriptScrollModel(AssistantStore& store, QObject* parent = nullptr);

    bool showsEarlierMessages() const;
    int visibleMessageLimit() const { return m_visibleMessageLimit; }
    bool atChatBottom() const { return m_atChatBottom; }

    // The store changed: the window follows a switch or new messages before
    // the rows are made again, and the end is followed afterwards.
    void storeChanged();

    Q_INVOKABLE void showEarlierMessages();
    // The at-bottom observer's report.
    Q_INVOKABLE void updateAtChatBottom(bool atBottom);
    Q_INVOKABLE void jumpToLatest();

signals:
    void changed();
    // The window holds more rows; the transcript is made again.
    void windowWidened();
    // The view scrolls to "chat-bottom-anchor"; animated for the jump button.
    void scrollToEndRequested(bool animated);

private:
    struct ScrollUpdate {
        std::optional<QUuid> conversationID;
        std::optional<QUuid> messageID;
        qsizetype messageCount = 0;
        qsizetype textCount = 0;
        friend bool operator==(const ScrollUpdate&, const ScrollUpdate&) = default;
    };
    void followScrollUpdate();
    void scrollToLatestIfAtBottom();

    AssistantStore& m_store;
    bool m_atChatBottom = true;
    int m_visibleMessageLimit = messageWindow;
    std::optional<QUuid> m_seenSelection;
    std::optional<qsizetype> m_seenMessageCount;
    std::optional<ScrollUpdate> m_seenScrollUpdate;
    quint64 m_followGeneration = 0;
};

} // namespace qm
