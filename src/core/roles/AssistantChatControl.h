// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The assistant's chat store, as the main window reaches it: the composer's
// draft and its submit, whether a reply is being generated, and the creation
// of a new chat.
// `changed` follows every change. Main thread only.
class AssistantChatControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    virtual QString draft() = 0;
    virtual void setDraft(const QString& text) = 0;
    // Sends the trimmed draft with its pending attachments as the next turn
    // of the selected chat (nothing when it is empty or an answer runs);
    // returns at once, the answer follows through `changed`.
    virtual void submitDraft() = 0;
    virtual bool isGenerating() = 0;
    // Not loading, generating, importing, changing the conversation, waiting
    // for its model inventory, and nothing pending.
    virtual bool isReadyForInput() = 0;
    virtual bool isChangingConversation() = 0;
    virtual void setChangingConversation(bool value) = 0;
    // Puts `failure` on the chat's error line, its cause with it (an empty
    // message clears the line).
    virtual void setErrorMessage(const CausedFailure& failure) = 0;
    // Creates a conversation titled `title`, puts it first and selects it.
    // The chat store works on its own queue: `done` follows on the main
    // thread with the failure and its cause, or nothing when it was created.
    // The caller holds `isChangingConversation` meanwhile.
    virtual void createConversation(const QString& title,
                                    std::function<void(std::optional<CausedFailure> failure)> done) = 0;

signals:
    void changed();
};

} // namespace qm
