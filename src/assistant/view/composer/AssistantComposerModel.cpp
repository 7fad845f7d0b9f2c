// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantComposerModel.h"

#include "AssistantAttachmentActions.h"
#include "SlashCommand.h"
#include "assistant/chat/AssistantStore.h"
#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

// Presents the chat store's draft, attachments and generation state to the message composer. It
// keeps no copy of its own: getters read the store at each call, and edits, sending and stopping
// go back to it. A store change or a new interface language is announced through the one signal
// `changed`, after which the view reads the values again.
AssistantComposerModel::AssistantComposerModel(AssistantStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &AssistantStore::changed, this, &AssistantComposerModel::changed);
    InterfaceLanguage::followChanges(this, [this] { emit changed(); });
}

QString AssistantComposerModel::draft() const
{
    return m_store.draft();
}

void AssistantComposerModel::setDraft(const QString& draft)
{
    // Writing back the same text is skipped, so a field bound to `draft` does not set off another
    // store update when it echoes the value it has just received.
    if (draft != m_store.draft())
        m_store.setDraft(draft);
}

bool AssistantComposerModel::canSend() const
{
    // A draft of only spaces or line breaks counts as empty.
    return !m_store.draft().trimmed().isEmpty();
}

bool AssistantComposerModel::isGenerating() const
{
    return m_store.isGenerating();
}

bool AssistantComposerModel::isImporting() const
{
    return m_store.isImporting();
}

// Sources or a dossier in the current scope are enough by themselves. Otherwise at least one
// scoped attachment must be a document; image attachments do not count, nor do ids the store has
// no attachment for.
bool AssistantComposerModel::hasResearchContext() const
{
    const AssistantStore::ResearchScope scope = m_store.researchSettings().currentResearchScope();
    if (!scope.sourceIDs.empty() || scope.dossierID)
        return true;
    const std::map<QUuid, AssistantAttachmentContext> attachments = m_store.attachments();
    return std::any_of(scope.attachmentIDs.begin(), scope.attachmentIDs.end(), [&](const QUuid& id) {
        const auto found = attachments.find(id);
        return found != attachments.end() && found->second.attachment.kind == AssistantAttachmentKind::document;
    });
}

bool AssistantComposerModel::hasPendingAttachments() const
{
    return !m_store.attachmentImports().pendingAttachmentContexts().empty();
}

// Uses the same card map as `AssistantAttachmentActions`, so the ids given here are in the form
// its action methods take.
QVariantList AssistantComposerModel::pendingAttachments() const
{
    QVariantList cards;
    for (const AssistantAttachmentContext& context : m_store.attachmentImports().pendingAttachmentContexts())
        cards.append(AssistantAttachmentActions::cardData(context.attachment));
    return cards;
}

QString AssistantComposerModel::placeholder() const
{
    // Research context is tested first, so its wording wins when files are pending as well.
    if (hasResearchContext())
        return localized(QStringLiteral("Ask anything about these sources…"));
    if (hasPendingAttachments())
        return localized(QStringLiteral("Ask about the attached files…"));
    return localized(QStringLiteral("Ask anything or paste text…"));
}

bool AssistantComposerModel::showsSlashCommandList() const
{
    return SlashCommand::showsSlashCommandList(m_store.draft());
}

QVariantList AssistantComposerModel::slashCommands() const
{
    QVariantList rows;
    // Rows are built only while the list is to be shown, so the two properties cannot disagree
    // about the same draft.
    if (!showsSlashCommandList())
        return rows;
    for (const SlashCommand& command : SlashCommand::matchingSlashCommands(m_store.draft()))
        rows.append(QVariantMap{{QStringLiteral("id"), command.id},
                                {QStringLiteral("command"), command.command},
                                {QStringLiteral("hint"), command.hint}});
    return rows;
}

void AssistantComposerModel::send()
{
    // Checked here as well as in the view, since a send can be triggered while the draft is blank
    // or an answer is still being generated.
    if (!canSend() || m_store.isGenerating())
        return;
    m_store.submitDraft();
}

void AssistantComposerModel::stop()
{
    m_store.stopGeneration();
}

// Looks the id up among all commands, not just those matching the draft. A match replaces the
// whole draft with the command's text but does not send it; an unknown id leaves the draft alone
// and returns false.
bool AssistantComposerModel::chooseSlashCommand(const QString& id)
{
    for (const SlashCommand& command : SlashCommand::makeSlashCommands()) {
        if (command.id == id) {
            m_store.setDraft(command.draft);
            return true;
        }
    }
    return false;
}

} // namespace qm
