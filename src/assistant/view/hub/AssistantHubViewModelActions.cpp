// SPDX-License-Identifier: GPL-3.0-or-later
// The chat screen's menus: conversations, the instructions editor's closing
// and the Sources popover's attach panel.
#include "AssistantHubViewModel.h"

#include "AttachmentFileChooser.h"
#include "base/NativePath.h"
#include "assistant/chat/AssistantStore.h"
#include "core/Localization.h"

#include <utility>

namespace qm {


// --- the conversations menu ---

void AssistantHubViewModel::createConversation()
{
    if (!canCreateConversation())
        return;
    // The store acts only when it is ready for input.
    m_store.createConversation(QStringLiteral("New chat"), std::nullopt, QString());
}

void AssistantHubViewModel::selectConversation(const QString& id)
{
    const QUuid target(id);
    if (target.isNull())
        return;
    if (m_store.isGenerating() && m_store.selectedConversationID() != target)
        return;
    m_answerSettings.flushInstructions();
    m_store.selectConversation(target);
}

void AssistantHubViewModel::requestClearChat()
{
    if (!canClearChat())
        return;
    if (const auto id = m_store.selectedConversationID())
        m_deletion.requestDeletion({ChatDeletionTarget::Contents{*id}});
}

void AssistantHubViewModel::requestDeleteConversation()
{
    if (canDeleteConversation())
        setConfirmDeleteConversation(true);
}

void AssistantHubViewModel::deleteSelectedConversation()
{
    const std::optional<QUuid> id = std::exchange(m_conversationToDelete, std::nullopt);
    setConfirmDeleteConversation(false);
    if (!id)
        return;
    m_answerSettings.flushInstructions();
    // The store refuses while it is busy (an answer generating among them):
    // nothing is deleted then, and the menu item is disabled by the same rule.
    m_store.deletion().deleteConversations({*id});
}

// --- the instructions editor ---

void AssistantHubViewModel::closeInstructions()
{
    setShowInstructions(false);
}

// --- the Sources popover and the attach panel ---

void AssistantHubViewModel::attachFromSources()
{
    setShowResearchSources(false);
    attachFromOpenPanel();
}

void AssistantHubViewModel::manageLibraryFromSources()
{
    setShowResearchSources(false);
    // The workspace is a window of its own.
    if (m_env.openResearchWorkspace)
        m_env.openResearchWorkspace();
}

void AssistantHubViewModel::attachFromOpenPanel()
{
    AttachmentFileChooser* chooser = m_env.attachmentChooser;
    if (!chooser)
        return;
    // One answer per panel: a cancelled panel sends none, the next open replaces it.
    disconnect(m_attachAnswer);
    m_attachAnswer = connect(chooser, &AttachmentFileChooser::chosen, this, [this](const QList<QUrl>& files) {
        disconnect(m_attachAnswer);
        importAttachments(files);
    });
    chooser->chooseFiles(localized(QStringLiteral("Attach to Quillmarsh Assistant")), localized(QStringLiteral("Attach")));
}

void AssistantHubViewModel::importAttachments(QList<QUrl> files)
{
    if (files.isEmpty()) {
        focusComposer();
        return;
    }
    const QUrl next = files.takeFirst();
    QPointer<AssistantHubViewModel> self(this);
    m_store.attachmentImports().importAttachments(pathOfUrl(next), [self, files] {
        if (self)
            self->importAttachments(files);
    });
}

} // namespace qm
