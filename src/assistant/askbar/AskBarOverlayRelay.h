// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace qm {

// Runs the owner's actions when the panel's content emits its signals, which
// QML declares and C++ cannot name at compile time: close, "Continue" (resume
// the media the panel paused) and "Open in chat" with the typed draft.
class AskBarOverlayRelay final : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> close;
        std::function<void()> resumeMedia;
        std::function<void(const QString& draft)> openInChat;
    };

    AskBarOverlayRelay(QObject* content, Actions actions)
        : QObject(content), m_actions(std::move(actions))
    {
        connect(content, SIGNAL(closeRequested()), this, SLOT(close()));
        connect(content, SIGNAL(continueRequested()), this, SLOT(resumeMedia()));
        connect(content, SIGNAL(openInChatRequested(QString)), this, SLOT(openInChat(QString)));
    }

private slots:
    void close()
    {
        if (m_actions.close)
            m_actions.close();
    }
    void resumeMedia()
    {
        if (m_actions.resumeMedia)
            m_actions.resumeMedia();
    }
    void openInChat(const QString& draft)
    {
        if (m_actions.openInChat)
            m_actions.openInChat(draft);
    }

private:
    Actions m_actions;
};

} // namespace qm
