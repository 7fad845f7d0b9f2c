// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantMessageActions.h"

#include "assistant/chat/AssistantStore.h"
#include "assistant/view/citations/AssistantCitationSourceOpening.h"
#include "assistant/view/citations/DesktopSourceOpener.h"
#include "base/JsonFields.h"
#include "core/Localization.h"
#include "core/roles/SpeechSynthesizerControl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace qm {

// Carries out what the controls of a message row ask for, by passing each request to the chat
// store, the speech engine, the clipboard or a hook of the chat screen. Ids arrive as strings, and
// text that is not a UUID parses to a null id, which most methods turn away before acting. Hooks
// are optional and are tested before each call. Saved research and cited sources take a longer
// path, through the research store and m_sourceOpening.
AssistantMessageActions::AssistantMessageActions(AssistantStore& store, SpeechSynthesizerControl* speech,
                                                 SourceOpener* opener, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_speech(speech)
    , m_ownOpener(opener ? nullptr : std::make_unique<DesktopSourceOpener>())
    , m_hooks(std::move(hooks))
{
    // A library item or transcript opens in the library, by its upper-case id.
    m_sourceOpening = new AssistantCitationSourceOpening(
        opener ? *opener : *m_ownOpener, store.work(), {},
        [this](const QUuid& itemID) {
            if (m_hooks.openLibraryItem)
                m_hooks.openLibraryItem(json::uuidText(itemID));
        },
        this);
}

AssistantMessageActions::~AssistantMessageActions() = default;

void AssistantMessageActions::retry(const QString& messageID)
{
    const QUuid id(messageID);
    // A row may still offer Retry from its last redraw, so the store's present state is asked
    // again here.
    if (id.isNull() || m_store.isGenerating())
        return;
    m_store.retryAnswer(id);
}

void AssistantMessageActions::readAloud(const QString& messageID)
{
    const QUuid id(messageID);
    if (id.isNull())
        return;
    // The id is set before reading starts because a row counts as read aloud only when speech is
    // playing and this id is its own; the other order could leave the mark on the message read
    // before.
    if (m_hooks.setReadingMessageID)
        m_hooks.setReadingMessageID(id);
    m_store.answerActions().readAnswerAloud(id);
}

void AssistantMessageActions::stopReading()
{
    if (m_speech)
        m_speech->stop();
}

void AssistantMessageActions::copy(const QString& messageID)
{
    const QString text = m_store.answerActions().copyText(QUuid(messageID));
    // With nothing to copy, the method returns before clear(), so the clipboard keeps what it
    // held.
    if (text.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void AssistantMessageActions::exportAnswer(const QString& messageID)
{
    m_store.answerActions().exportAnswer(QUuid(messageID));
}

void AssistantMessageActions::requestDeletion(const QString& messageID)
{
    const QUuid id(messageID);
    if (id.isNull() || !m_store.isReadyForInput() || !m_hooks.requestDeletion)
        return;
    m_hooks.requestDeletion(id);
}

void AssistantMessageActions::toggleReasoning(const QString& messageID)
{
    const QUuid id(messageID);
    if (!id.isNull() && m_hooks.toggleReasoning)
        m_hooks.toggleReasoning(id);
}

void AssistantMessageActions::openSavedResearch(const QString& dossierID)
{
    const QUuid id(dossierID);
    if (!id.isNull())
        openSavedResearchTask(id, std::nullopt);
}

void AssistantMessageActions::openSavedResearchTask(const QUuid& dossierID, const std::optional<QUuid>& passageID)
{
    ResearchStoreOperations* research = m_store.researchStore();
    const auto gone = [this] {
        m_store.setErrorMessage(
            {localized(QStringLiteral("This saved research is no longer available in the library.")), std::nullopt});
    };
    // Without a research store the task cannot be looked up, and the user gets the same message as
    // for a deleted one.
    if (!research)
        return gone();
    // Loading may finish after this object is destroyed. `gone` uses `this`, so the callback has
    // to test `self` before it calls `gone` or reads a hook.
    QPointer<AssistantMessageActions> self(this);
    research->loadIfNeeded([self, research, dossierID, passageID, gone] {
        if (!self)
            return;
        // The search waits for the load, since a task looked up earlier could seem missing only
        // because the list was not filled yet.
        const auto& dossiers = research->dossiers();
        const bool found = std::any_of(dossiers.begin(), dossiers.end(),
                                       [&](const ResearchDossier& dossier) { return dossier.id == dossierID; });
        if (!found)
            return gone();
        // The selection comes before the hook: openWorkspace receives only the passage and shows
        // whichever task the research store has selected.
        research->setSelectedDossierID(dossierID);
        if (self->m_hooks.openWorkspace)
            self->m_hooks.openWorkspace(passageID);
    });
}

void AssistantMessageActions::openCitedSource(const AssistantRAGCitation& citation)
{
    // The inputs are fetched at the moment of the click, so the decision rests on what is known of
    // the sources now, not at the last redraw. Without the hook, empty inputs are passed.
    m_sourceOpening->open(citation, m_hooks.citationInputs ? m_hooks.citationInputs() : AssistantCitationSourceInputs{});
}

} // namespace qm
