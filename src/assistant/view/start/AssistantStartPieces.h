// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActiveTaskListModel.h"
#include "ActiveTaskProviders.h"
#include "AssistantDropImport.h"
#include "AssistantListenPanelModel.h"
#include "AssistantStartScreenModel.h"
#include "AssistantStartStore.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class AssistantStore;
class HistoryStore;
class ListeningControl;
class TranscriptHistory;
class WorkPool;

// The chat screen's pieces built here, made together over the application's
// objects: the start screen, the conversation's task cards, the Listen
// button and panel, and the drop import. The chat screen keeps one for its
// life and places each piece in its slot; the navigation signals of the start
// screen and the cards' "Open Activity →" are the chat screen's to connect.
// Main thread only.
class AssistantStartPieces : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen")
    Q_PROPERTY(AssistantStartScreenModel* startScreen READ startScreen CONSTANT)
    Q_PROPERTY(ActiveTaskListModel* taskCards READ taskCards CONSTANT)
    Q_PROPERTY(AssistantListenPanelModel* listenPanel READ listenPanel CONSTANT)
    Q_PROPERTY(AssistantDropImport* dropImport READ dropImport CONSTANT)

public:
    // What the pieces are made over; every object outlives them.
    struct Environment {
        AssistantStore* store = nullptr;  // required
        HistoryStore* history = nullptr;  // none: no library rows
        std::shared_ptr<ListeningControl> listening;
        ActiveTaskProviders providers;
    };
    // Over an explicit store and library view (tests and other hosts);
    // `work` is where dropped paths are looked at.
    AssistantStartPieces(std::unique_ptr<AssistantStartStore> store, WorkPool& work,
                         std::shared_ptr<TranscriptHistory> history,
                         std::shared_ptr<ListeningControl> listening, ActiveTaskProviders providers,
                         QObject* parent = nullptr);
    explicit AssistantStartPieces(const Environment& environment, QObject* parent = nullptr);
    ~AssistantStartPieces() override;

    AssistantStartScreenModel* startScreen() const { return m_startScreen.get(); }
    ActiveTaskListModel* taskCards() const { return m_taskCards.get(); }
    AssistantListenPanelModel* listenPanel() const { return m_listenPanel.get(); }
    AssistantDropImport* dropImport() const { return m_dropImport.get(); }

private:
    std::unique_ptr<AssistantStartStore> m_store;
    std::unique_ptr<AssistantStartScreenModel> m_startScreen;
    std::unique_ptr<ActiveTaskListModel> m_taskCards;
    std::unique_ptr<AssistantListenPanelModel> m_listenPanel;
    std::unique_ptr<AssistantDropImport> m_dropImport;
};

} // namespace qm
