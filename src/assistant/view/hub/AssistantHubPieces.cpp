// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHubPieces.h"

#include "AssistantFilesSheetModel.h"
#include "AssistantHistorySheetModel.h"
#include "assistant/chat/AssistantStore.h"
#include "base/RequiredCollaborator.h"
#include "platform/UserDefaults.h"

#include <QQmlEngine>

namespace qm {

namespace {

// Builds the part models of the chat screen over one store and keeps them for as long as the
// screen's pieces exist. The constructor makes the lasting ones together, ties the voice model to
// the store's generating state and lets the two research models observe the research store when
// there is one. The two sheet models are made on request instead, each call replacing the model of
// the call before. The models are marked as owned by C++, because unique_ptr members delete them.
UserDefaults& settingsOf(const AssistantStartPieces::Environment& start)
{
    return requiredCollaborator(start.providers.defaults, "AssistantHubPieces", "settings");
}

} // namespace

AssistantHubPieces::AssistantHubPieces(AssistantStore& store, const AssistantStartPieces::Environment& start,
                                       ResearchStore* research, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_start(std::make_unique<AssistantStartPieces>(start))
    , m_researchSources(std::make_unique<AssistantChatResearchSourcesViewModel>(store))
    , m_researchContext(std::make_unique<AssistantChatResearchContextViewModel>(store))
    , m_notices(std::make_unique<AssistantNoticeCardsModel>(store, settingsOf(start)))
    , m_voice(std::make_unique<AssistantComposerVoiceModel>(start.providers.voice, settingsOf(start)))
    , m_composer(std::make_unique<AssistantComposerModel>(store))
    , m_attachmentActions(std::make_unique<AssistantAttachmentActions>(store, settingsOf(start)))
{
    // The voice model is the connection's context object, so the link ends with it and the lambda
    // does not reach a deleted model.
    connect(&store, &AssistantStore::changed, m_voice.get(), [this] { m_voice->setGenerating(m_store.isGenerating()); });
    // The signal tells only of later changes, so a voice model made while an answer is already
    // generating has to be told here.
    m_voice->setGenerating(store.isGenerating());
    if (research) {
        m_researchSources->observe(*research);
        m_researchContext->observe(*research);
    }
    for (QObject* piece : {static_cast<QObject*>(m_start.get()), static_cast<QObject*>(m_researchSources.get()),
                           static_cast<QObject*>(m_researchContext.get()), static_cast<QObject*>(m_composer.get()),
                           static_cast<QObject*>(m_attachmentActions.get()), static_cast<QObject*>(m_notices.get()),
                           static_cast<QObject*>(m_voice.get())})
        QQmlEngine::setObjectOwnership(piece, QQmlEngine::CppOwnership);
}

AssistantHubPieces::~AssistantHubPieces() = default;

QObject* AssistantHubPieces::storeObject() const
{
    return &m_store;
}

QObject* AssistantHubPieces::newFilesSheetModel()
{
    // The new model is built first and the assignment then deletes the old one, so a pointer from
    // an earlier call must not be used after this.
    m_filesSheet = std::make_unique<AssistantFilesSheetModel>(m_store);
    // QML takes over a parentless object returned by an invokable method, and its garbage
    // collector could then delete what the unique_ptr still owns.
    QQmlEngine::setObjectOwnership(m_filesSheet.get(), QQmlEngine::CppOwnership);
    return m_filesSheet.get();
}

QObject* AssistantHubPieces::newHistorySheetModel()
{
    m_historySheet = std::make_unique<AssistantHistorySheetModel>(m_store);
    QQmlEngine::setObjectOwnership(m_historySheet.get(), QQmlEngine::CppOwnership);
    return m_historySheet.get();
}

} // namespace qm
