// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantChatResearchContextViewModel.h"
#include "AssistantChatResearchSourcesViewModel.h"
#include "AssistantNoticeCardsModel.h"
#include "AssistantComposerVoiceModel.h"
#include "AssistantStartPieces.h"
#include "AssistantAttachmentActions.h"
#include "AssistantComposerModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class AssistantStore;
class ResearchStore;

// The views of the chat's other parts that the chat screen places in its
// slots, made together over the application's objects: the start screen, the
// running work, the Listen button and panel, the drop import, the research
// sources and context, and the files and history sheets (made afresh for each
// opening, so a sheet always starts from the chat as it is). Main thread only.
class AssistantHubPieces : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home section")
    Q_PROPERTY(AssistantStartPieces* start READ start CONSTANT)
    Q_PROPERTY(AssistantChatResearchSourcesViewModel* researchSources READ researchSources CONSTANT)
    Q_PROPERTY(AssistantChatResearchContextViewModel* researchContext READ researchContext CONSTANT)
    // The consent, approval and error notices above the composer.
    Q_PROPERTY(AssistantNoticeCardsModel* notices READ notices CONSTANT)
    // The composer's microphone, its status row and the dictation panel, over
    // the chat microphone of `start.providers.voice`.
    Q_PROPERTY(AssistantComposerVoiceModel* voice READ voice CONSTANT)
    // The composer bar and what every attachment chip offers.
    Q_PROPERTY(AssistantComposerModel* composer READ composer CONSTANT)
    Q_PROPERTY(AssistantAttachmentActions* attachmentActions READ attachmentActions CONSTANT)
    // The chat store, for the sheets that take it whole (the chat editor).
    Q_PROPERTY(QObject* store READ storeObject CONSTANT)

public:
    AssistantHubPieces(AssistantStore& store, const AssistantStartPieces::Environment& start, ResearchStore* research,
                       QObject* parent = nullptr);
    ~AssistantHubPieces() override;

    AssistantStartPieces* start() const { return m_start.get(); }
    AssistantChatResearchSourcesViewModel* researchSources() const { return m_researchSources.get(); }
    AssistantChatResearchContextViewModel* researchContext() const { return m_researchContext.get(); }
    AssistantNoticeCardsModel* notices() const { return m_notices.get(); }
    AssistantComposerVoiceModel* voice() const { return m_voice.get(); }
    AssistantComposerModel* composer() const { return m_composer.get(); }
    AssistantAttachmentActions* attachmentActions() const { return m_attachmentActions.get(); }

    QObject* storeObject() const;

    // The model of a sheet being opened. Only one of each is shown at a time,
    // so a new one replaces (and deletes) the one of the previous opening,
    // whose view is gone by then.
    Q_INVOKABLE QObject* newFilesSheetModel();
    Q_INVOKABLE QObject* newHistorySheetModel();

private:
    AssistantStore& m_store;
    std::unique_ptr<AssistantStartPieces> m_start;
    std::unique_ptr<AssistantChatResearchSourcesViewModel> m_researchSources;
    std::unique_ptr<AssistantChatResearchContextViewModel> m_researchContext;
    std::unique_ptr<AssistantNoticeCardsModel> m_notices;
    std::unique_ptr<AssistantComposerVoiceModel> m_voice;
    std::unique_ptr<AssistantComposerModel> m_composer;
    std::unique_ptr<AssistantAttachmentActions> m_attachmentActions;
    std::unique_ptr<QObject> m_filesSheet;
    std::unique_ptr<QObject> m_historySheet;
};

} // namespace qm
