// SPDX-License-Identifier: GPL-3.0-or-later
// What the user can do with an answer: read it aloud, copy it and export it,
// directly or after approving the proposal to do so.
#include "assistant/chat/AssistantAnswerActions.h"

#include "assistant/chat/AssistantStore.h"
#include "base/ThreadContract.h"
#include "assistant/prompt/CitationMarkerPresentation.h"
#include "assistant/tools/AnswerExport.h"
#include "core/CausedFailure.h"
#include "core/Localization.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "llm/query/LLMQuery.h"
#include "research/ResearchCitationPresentation.h"

#include <QPointer>

namespace qm {

namespace {

// The name offered in the save dialog, as it stands in every language.
const QString suggestedAnswerName = QStringLiteral("Quillmarsh answer.md");

// The citation markers of an answer as people get them: numbered like its
// chips in the exported file (only for an answer whose markers went through
// the check), none at all in a plain copy and in speech.
QString presentedCitations(const AssistantMessage& message, bool exportForm)
{
    QStringList allowed;
    if (message.citationValidationVersion == LLMQuery::citationValidationVersion && message.citations)
        for (const AssistantRAGCitation& citation : *message.citations)
            allowed.append(citation.id);
    const auto presented = CitationMarkerPresentation::presentCitationMarkers(message.text, allowed);
    return exportForm ? presented.displayText : presented.plainText;
}

} // namespace

AssistantAnswerActions::AssistantAnswerActions(AssistantStore& store) : m_store(store) {}

QString AssistantAnswerActions::answerText(const AssistantMessage& message, bool withReferences,
                                           bool markdownEscaping) const
{
    QM_EXPECT_MAIN_THREAD();
    if (!message.researchDossierID)
        return presentedCitations(message, markdownEscaping);
    // Evidence markers become numbered references to the dossier's passages;
    // without the dossier (not loaded, or deleted) they are dropped.
    std::optional<ResearchDossier> dossier;
    std::vector<ResearchSource> sources;
    if (ResearchStoreOperations* research = m_store.researchStore()) {
        for (const ResearchDossier& candidate : research->dossiers())
            if (candidate.id == *message.researchDossierID) {
                dossier = candidate;
                break;
            }
        sources = research->sources();
    }
    return ResearchCitationPresentation::present(message.text, dossier, sources, withReferences, markdownEscaping);
}

QString AssistantAnswerActions::copyText(const QUuid& messageID) const
{
    QM_EXPECT_MAIN_THREAD();
    const AssistantMessage* message = m_store.shownMessage(messageID);
    return message ? answerText(*message, true, false) : QString();
}

void AssistantAnswerActions::readAnswerAloud(const QUuid& messageID)
{
    QM_EXPECT_MAIN_THREAD();
    const AssistantMessage* message = m_store.shownMessage(messageID);
    if (!message || message->role != AssistantMessageRole::assistant || !m_readAloud)
        return;
    m_readAloud->speak(answerText(*message, false, false), std::nullopt);
}

void AssistantAnswerActions::exportAnswer(const QUuid& messageID, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    const AssistantMessage* message = m_store.shownMessage(messageID);
    if (!message || message->role != AssistantMessageRole::assistant || message->text.isEmpty()) {
        if (done)
            done();
        return;
    }
    exportText(answerText(*message, true, true), std::move(done));
}

void AssistantAnswerActions::exportText(const QString& text, std::function<void()> done)
{
    if (!m_answerSaveDialog) {
        m_store.setErrorMessage({localized(QStringLiteral("Saving files is not available in this build.")), std::nullopt});
        if (done)
            done();
        return;
    }
    QPointer<AssistantStore> store(&m_store);
    AnswerExport::exportAnswerToFile(*m_answerSaveDialog, text, suggestedAnswerName,
                                     [store, done](AnswerExport::Outcome outcome) {
                                         // A cancelled dialog is no failure and says nothing;
                                         // a failed write tells the system's words, read here
                                         // for a cause as they enter the chat.
                                         if (store && outcome.error)
                                             store->setErrorMessage(causedFailureOfWords(*outcome.error));
                                         if (done)
                                             done();
                                     });
}

void AssistantAnswerActions::carryOutAnswerProposal(const AssistantToolProposal& proposal)
{
    QM_EXPECT_MAIN_THREAD();
    const AssistantMessage* message = proposal.messageID ? m_store.shownMessage(*proposal.messageID) : nullptr;
    if (!message)
        return;
    if (proposal.kind == AssistantToolKind::readAnswerAloud) {
        if (m_readAloud)
            m_readAloud->speak(answerText(*message, false, false), std::nullopt);
        return;
    }
    // The same text as the direct export, so both files are alike.
    exportText(answerText(*message, true, true), {});
}

} // namespace qm
