// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActiveTaskListModel.h"
#include "AssistantRecentRowsModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class AssistantStartStore;
class TranscriptHistory;
class UserDefaults;

// The chat screen's start screen: the three quick actions and the "Continue
// work" strip (running work without model downloads, the three newest named
// chats, the three newest library items), whose content folds away under
// "ui.assistantRecentCollapsed". It changes nothing but that setting and the
// selected chat; switching the window's section is its owner's, through the
// signals. Main thread only.
class AssistantStartScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen")
    Q_PROPERTY(ActiveTaskListModel* tasks READ tasks CONSTANT)
    Q_PROPERTY(AssistantRecentRowsModel* chats READ chats CONSTANT)
    Q_PROPERTY(AssistantRecentRowsModel* libraryItems READ libraryItems CONSTANT)
    Q_PROPERTY(bool recentCollapsed READ recentCollapsed WRITE setRecentCollapsed NOTIFY recentCollapsedChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY contentChanged)
    Q_PROPERTY(QString collapseStateText READ collapseStateText NOTIFY recentCollapsedChanged)

public:
    // How many chats and library items the strip lists.
    static constexpr int recentRowLimit = 3;

    // `store` outlives the model; `history` may be null (no library rows).
    AssistantStartScreenModel(AssistantStartStore& store, std::shared_ptr<TranscriptHistory> history,
                              ActiveTaskProviders providers, QObject* parent = nullptr);
    ~AssistantStartScreenModel() override;

    ActiveTaskListModel* tasks() { return &m_tasks; }
    AssistantRecentRowsModel* chats() { return &m_chats; }
    AssistantRecentRowsModel* libraryItems() { return &m_items; }

    bool recentCollapsed() const;
    void setRecentCollapsed(bool collapsed);
    Q_INVOKABLE void toggleRecentCollapsed() { setRecentCollapsed(!recentCollapsed()); }
    // Nothing runs, no chat has a name of its own and the library is empty.
    bool showsEmptyState() const;
    QString collapseStateText() const;

    // A quick-action tile: "transcribe", "translate" or "record".
    Q_INVOKABLE void openSection(const QString& section);
    // A chat row: selects the chat, then shows home; nothing while the row is disabled.
    Q_INVOKABLE void openChat(int row);
    // "Open Library", and a library row (the library selects that item).
    Q_INVOKABLE void openLibrary() { emit openLibraryRequested(QString()); }
    Q_INVOKABLE void openLibraryItem(int row);
    // Reads the chats and the library again; the store's changes do it by themselves.
    Q_INVOKABLE void refresh();

signals:
    void recentCollapsedChanged();
    void contentChanged();
    // The window's section to show: "transcribe", "translate", "record" or "home".
    void navigateRequested(const QString& section);
    // Opens the library, at the item with this upper-case id when one is given.
    void openLibraryRequested(const QString& itemID);

private:
    QList<AssistantRecentRow> chatRows() const;
    QList<AssistantRecentRow> libraryRows() const;
    UserDefaults& defaults() const;

    AssistantStartStore& m_store;
    std::shared_ptr<TranscriptHistory> m_history;
    UserDefaults& m_defaults;
    ActiveTaskListModel m_tasks;
    AssistantRecentRowsModel m_chats;
    AssistantRecentRowsModel m_items;
};

} // namespace qm
