// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantHistoryConversationsModel.h"
#include "AssistantHistoryFilter.h"
#include "AssistantHistoryProjectsModel.h"
#include "assistant/AssistantConversation.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace qm {

class AssistantStore;

// The chat history sheet: the store's chats found by name or project label,
// narrowed to one project, opened, edited, and deleted one at a time or
// several at once, each deletion after the user confirms it. It keeps only
// view state; every change goes through the store, and the rows follow the
// store's list. Several chats are deleted one after another through the
// store; the first failure stops there and names that chat, and the chats not
// deleted stay listed and stay ticked.
class AssistantHistorySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created with the chat store by the screen that shows the sheet")
    Q_PROPERTY(AssistantHistoryConversationsModel* conversations READ conversations CONSTANT)
    Q_PROPERTY(AssistantHistoryProjectsModel* projects READ projects CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString projectFilter READ projectFilter NOTIFY changed)
    Q_PROPERTY(bool hasProjectFilter READ hasProjectFilter NOTIFY changed)
    Q_PROPERTY(QString projectMenuLabel READ projectMenuLabel NOTIFY changed)
    Q_PROPERTY(bool canChangeChats READ canChangeChats NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool isSelecting READ isSelecting NOTIFY changed)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY changed)
    Q_PROPERTY(QString deleteSelectedLabel READ deleteSelectedLabel NOTIFY changed)
    Q_PROPERTY(bool hasPendingDeletion READ hasPendingDeletion NOTIFY changed)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY changed)
    Q_PROPERTY(bool hasPendingBulkDeletion READ hasPendingBulkDeletion NOTIFY changed)
    Q_PROPERTY(QString bulkDeletionMessage READ bulkDeletionMessage NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)

public:
    explicit AssistantHistorySheetModel(AssistantStore& store, QObject* parent = nullptr);

    AssistantHistoryConversationsModel* conversations() { return &m_rows; }
    AssistantHistoryProjectsModel* projects() { return &m_projects; }
    QString query() const { return m_filter.query; }
    void setQuery(const QString& query);
    QString projectFilter() const { return m_filter.project.value_or(QString()); }
    bool hasProjectFilter() const { return m_filter.project.has_value(); }
    QString projectMenuLabel() const;
    bool canChangeChats() const;
    bool isEmpty() const { return m_rows.rowCount() == 0; }
    bool isSelecting() const { return m_isSelecting; }
    int selectionCount() const;
    const QSet<QUuid>& selection() const { return m_selection; }
    QString deleteSelectedLabel() const;
    bool hasPendingDeletion() const { return m_deleting.has_value(); }
    QString deletionMessage() const;
    bool hasPendingBulkDeletion() const { return !m_deletingSelection.empty(); }
    QString bulkDeletionMessage() const;
    QString failureText() const { return m_failureText; }

    // The project menu: one label exactly, or every project.
    Q_INVOKABLE void setProjectFilter(const QString& label);
    Q_INVOKABLE void clearProjectFilter();
    // "Select chats" / "Done selecting"; leaving selection mode unticks all.
    Q_INVOKABLE void toggleSelectionMode();
    // Ticks every chat shown; chats ticked under another search stay ticked.
    Q_INVOKABLE void selectVisible();
    Q_INVOKABLE void setChecked(const QString& conversationID, bool checked);
    // A row's click: ticks it in selection mode; otherwise opens the chat and
    // closes the sheet without waiting for the chat to load.
    Q_INVOKABLE void openConversation(const QString& conversationID);
    // "New chat" and a row's pencil: the chat editor, for a new chat with the
    // current project filter as its project, or for that chat.
    Q_INVOKABLE void newChat();
    Q_INVOKABLE void editConversation(const QString& conversationID);
    // A row's trash, asking first; and the question's two answers.
    Q_INVOKABLE void requestDelete(const QString& conversationID);
    Q_INVOKABLE void cancelDeletion();
    Q_INVOKABLE void confirmDeletion();
    // "Delete selected (n)": every ticked chat, shown or hidden, asking first.
    Q_INVOKABLE void requestDeleteSelected();
    Q_INVOKABLE void cancelBulkDeletion();
    Q_INVOKABLE void confirmBulkDeletion();
    // "Done".
    Q_INVOKABLE void close() { emit closeRequested(); }

signals:
    void changed();
    void closeRequested();
    // The chat the user opened; the store is already switching to it.
    void conversationChosen(const QString& conversationID);
    // The chat editor is to open: `editorID` is new for every opening,
    // `conversationID` is empty for a new chat.
    void editorRequested(const QString& editorID, const QString& conversationID, const QString& initialProject);

private:
    void followStore();
    void reload();
    void pruneSelection(const std::vector<QUuid>& listed);
    std::optional<AssistantConversation> listedConversation(const QUuid& id) const;
    void deleteThroughStore(std::vector<AssistantConversation> targets);
    void deleteNext(std::vector<AssistantConversation> targets, std::size_t next);
    void reportStoppedDeletion(const AssistantConversation& failed, const QString& error);

    QPointer<AssistantStore> m_store;
    AssistantHistoryConversationsModel m_rows{this};
    AssistantHistoryProjectsModel m_projects{this};
    AssistantHistoryFilter m_filter;
    bool m_isSelecting = false;
    QSet<QUuid> m_selection;
    std::optional<AssistantConversation> m_deleting;
    std::vector<AssistantConversation> m_deletingSelection;
    std::vector<QUuid> m_listedIDs;
    std::vector<AssistantConversation> m_shownConversations;
    std::optional<QUuid> m_shownOpenChat;
    QString m_failureText;
};

} // namespace qm
