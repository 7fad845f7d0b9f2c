// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantResearchCollectionListModel.h"
#include "AssistantResearchSourceListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

class AssistantStore;
class ResearchStore;
class ResearchStoreOperations;

// The research sources sheet of a chat: which research sources the selected
// chat works on (one checkbox per source of the research library) and which
// saved collection it continues. It keeps no copy of the choice: the rows are
// rebuilt from the chat store and the research store whenever either
// changes, and every change goes through the chat store's research setters.
// Main thread only; the stores outlive it.
class AssistantChatResearchSourcesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the chat screen over its chat store")
    Q_PROPERTY(AssistantResearchSourceListModel* sources READ sources CONSTANT)
    Q_PROPERTY(AssistantResearchCollectionListModel* collections READ collections CONSTANT)
    Q_PROPERTY(bool isUpdating READ isUpdating NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(bool canManageLibrary READ canManageLibrary NOTIFY changed)

public:
    // Reads the research library through the chat store's research store.
    explicit AssistantChatResearchSourcesViewModel(AssistantStore& store, QObject* parent = nullptr);

    // Redraws when the application's research store publishes a change.
    void observe(ResearchStore& research);

    AssistantResearchSourceListModel* sources() { return &m_sources; }
    AssistantResearchCollectionListModel* collections() { return &m_collections; }
    bool isUpdating() const { return m_isUpdating; }
    // A change is running, the chat is not ready for input, an answer is
    // being written, attachments are being imported or the research library
    // is busy: the checkboxes, the attach button and "Use in chat" wait.
    bool isBusy() const;
    bool showsProgress() const;
    bool canManageLibrary() const;
    // The sources the chat works on now, in order.
    std::vector<QUuid> selectedSourceIDs() const;

    // The sheet is shown: the research library loads when it has not yet.
    Q_INVOKABLE void appear();
    // A source's checkbox changed to `on`.
    Q_INVOKABLE void setSourceChecked(int row, bool on);
    // A collection's "Use in chat".
    Q_INVOKABLE void useCollection(int row);
    // Rebuilds the rows from the stores (their change signals call it).
    void refresh();

signals:
    void changed();

private:
    ResearchStoreOperations* research() const;
    void startUpdate();
    void finishUpdate();

    AssistantStore& m_store;
    AssistantResearchSourceListModel m_sources{this};
    AssistantResearchCollectionListModel m_collections{this};
    bool m_isUpdating = false;
};

} // namespace qm
