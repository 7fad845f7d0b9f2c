// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantChatControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No assistant store: the composer keeps the draft it is given, nothing is
// generated and no chat can be created.
class NullAssistantChatControl final : public NullRole<AssistantChatControl> {
public:
    NullAssistantChatControl() : NullRole(QStringLiteral("Assistant chats")) {}
    QString draft() override { return m_draft; }
    void setDraft(const QString& text) override
    {
        noteUse();
        m_draft = text;
        emit changed();
    }
    bool isGenerating() override { return false; }
    bool isReadyForInput() override { return false; }
    bool isChangingConversation() override { return false; }
    void setChangingConversation(bool) override { noteUse(); }
    void setErrorMessage(const CausedFailure&) override { noteUse(); }
    void submitDraft() override { noteUse(); }
    void createConversation(const QString&, std::function<void(std::optional<CausedFailure>)> done) override
    {
        done(noted(std::optional(CausedFailure{QStringLiteral("The assistant is not part of this build."), std::nullopt})));
    }

private:
    QString m_draft;
};

} // namespace qm
