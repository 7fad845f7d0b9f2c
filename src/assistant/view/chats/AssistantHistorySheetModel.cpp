// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHistorySheetModel.h"

#include "assistant/chat/AssistantStore.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

// Joins the store's chat list, the filter and the ticked ids into the rows of the history. User
// actions and store changes that affect the list lead to reload, which prunes the ticks, rebuilds
// rows and labels and emits changed. Deletions have two steps: a request stores copies of the
// chats to ask about, and the confirmation passes them to deleteThroughStore. From there
// deleteNext calls itself from the store's callback until the targets run out or
// reportStoppedDeletion ends the run.
AssistantHistorySheetModel::AssistantHistorySheetModel(AssistantStore& store, QObject* parent)
    : QObject(parent), m_store(&store)
{
    // Filled before the first reload, which then finds the same ids and has nothing to prune.
    for (const AssistantConversation& conversation : store.conversations())
        m_listedIDs.push_back(conversation.id);
    connect(&store, &AssistantStore::changed, this, &AssistantHistorySheetModel::followStore);
    InterfaceLanguage::followChanges(this, [this] {
        m_rows.refreshTexts();
        emit changed();
    });
    reload();
}

void AssistantHistorySheetModel::setQuery(const QString& query)
{
    if (query == m_filter.query)
        return;
    m_filter.query = query;
    reload();
}

QString AssistantHistorySheetModel::projectMenuLabel() const
{
    return m_filter.project ? *m_filter.project : localized(QStringLiteral("All projects"));
}

bool AssistantHistorySheetModel::canChangeChats() const
{
    return m_store && m_store->isReadyForInput();
}

int AssistantHistorySheetModel::selectionCount() const
{
    return static_cast<int>(m_selection.size());
}

QString AssistantHistorySheetModel::deleteSelectedLabel() const
{
    return formatPlaceholders(localized(QStringLiteral("Delete selected (%d)")), {QString::number(selectionCount())});
}

QString AssistantHistorySheetModel::deletionMessage() const
{
    if (!m_deleting)
        return {};
    return m_deleting->title + QStringLiteral("\n\n")
           + localized(QStringLiteral("Messages and chat files will be deleted. Original files and saved research in "
                                      "the library are kept."));
}

QString AssistantHistorySheetModel::bulkDeletionMessage() const
{
    // The count serves twice: it selects the wording and it fills the placeholder.
    const auto count = static_cast<qint64>(m_deletingSelection.size());
    return formatPlaceholders(localizedCount(QStringLiteral("%d chats will be deleted with their messages and chat "
                                                            "files. Original files and saved research in the library "
                                                            "are kept."),
                                             count),
                              {QString::number(count)});
}

void AssistantHistorySheetModel::setProjectFilter(const QString& label)
{
    m_filter.project = label;
    reload();
}

void AssistantHistorySheetModel::clearProjectFilter()
{
    m_filter.project.reset();
    reload();
}

void AssistantHistorySheetModel::toggleSelectionMode()
{
    if (!canChangeChats())
        return;
    m_isSelecting = !m_isSelecting;
    if (!m_isSelecting)
        m_selection.clear();
    reload();
}

void AssistantHistorySheetModel::selectVisible()
{
    if (!canChangeChats() || !m_isSelecting)
        return;
    // Adds to the set without clearing it; the rows hold just the chats the current filter lets
    // through.
    for (const auto& row : m_rows.rows())
        m_selection.insert(row.id);
    reload();
}

void AssistantHistorySheetModel::setChecked(const QString& conversationID, bool checked)
{
    const QUuid id(conversationID);
    // The id is looked up in the store's whole list, not in the rows, so a chat hidden by the
    // filter can still be ticked or unticked.
    if (!canChangeChats() || !m_isSelecting || !listedConversation(id))
        return;
    if (checked)
        m_selection.insert(id);
    else
        m_selection.remove(id);
    reload();
}

void AssistantHistorySheetModel::openConversation(const QString& conversationID)
{
    const QUuid id(conversationID);
    if (!canChangeChats() || !listedConversation(id))
        return;
    if (m_isSelecting)
        return setChecked(conversationID, !m_selection.contains(id));
    // The store ignores a chat that is already open; the sheet closes anyway.
    m_store->selectConversation(id);
    emit conversationChosen(id.toString(QUuid::WithoutBraces));
    emit closeRequested();
}

void AssistantHistorySheetModel::newChat()
{
    if (!canChangeChats())
        return;
    // The empty second argument marks a new chat. Without a project filter the third is empty as
    // well.
    emit editorRequested(QUuid::createUuid().toString(QUuid::WithoutBraces), QString(), projectFilter());
}

void AssistantHistorySheetModel::editConversation(const QString& conversationID)
{
    const QUuid id(conversationID);
    if (!canChangeChats() || !listedConversation(id))
        return;
    emit editorRequested(QUuid::createUuid().toString(QUuid::WithoutBraces), id.toString(QUuid::WithoutBraces),
                         projectFilter());
}

void AssistantHistorySheetModel::requestDelete(const QString& conversationID)
{
    if (!canChangeChats())
        return;
    // Holds a copy of the chat, so the question keeps its title while the list changes. An id that
    // is not listed gives no value, which also closes a question that was open.
    m_deleting = listedConversation(QUuid(conversationID));
    emit changed();
}

void AssistantHistorySheetModel::cancelDeletion()
{
    m_deleting.reset();
    emit changed();
}

void AssistantHistorySheetModel::confirmDeletion()
{
    if (!m_deleting)
        return;
    // The chat is copied into the list before the reset destroys it.
    std::vector<AssistantConversation> targets{*m_deleting};
    m_deleting.reset();
    deleteThroughStore(std::move(targets));
}

void AssistantHistorySheetModel::requestDeleteSelected()
{
    if (!canChangeChats() || !m_store)
        return;
    // Hidden chats count too: the store's chats that are ticked, in its order.
    m_deletingSelection.clear();
    for (const AssistantConversation& conversation : m_store->conversations())
        if (m_selection.contains(conversation.id))
            m_deletingSelection.push_back(conversation);
    emit changed();
}

void AssistantHistorySheetModel::cancelBulkDeletion()
{
    m_deletingSelection.clear();
    emit changed();
}

void AssistantHistorySheetModel::confirmBulkDeletion()
{
    // Taking the list out closes the question: hasPendingBulkDeletion is false before the first
    // deletion starts.
    std::vector<AssistantConversation> targets = std::move(m_deletingSelection);
    m_deletingSelection.clear();
    // Reached when nothing was ticked or the question was already answered.
    if (targets.empty())
        return emit changed();
    deleteThroughStore(std::move(targets));
}

// One chat at a time, in the store's order, each through the store: the first
// that fails stops the rest, which stay listed and ticked, and the sheet
// names it. (A failed deletion can leave the chat unlisted, moved aside for
// removal, so the list alone does not tell which one failed.)
void AssistantHistorySheetModel::deleteThroughStore(std::vector<AssistantConversation> targets)
{
    if (!m_store)
        return;
    // A store that is busy now ignores the request and reports nothing.
    if (!m_store->isReadyForInput())
        return emit changed();
    // An earlier failure text is cleared only once a new run really starts; the early returns
    // above leave it in place.
    m_failureText.clear();
    emit changed();
    deleteNext(std::move(targets), 0);
}

void AssistantHistorySheetModel::deleteNext(std::vector<AssistantConversation> targets, std::size_t next)
{
    // Ends the run, either past the last target or because the store is gone.
    if (!m_store || next >= targets.size())
        return;
    // A copy, because the vector is moved into the callback in the same call that needs this id.
    const AssistantConversation target = targets[next];
    // The targets were copied when the question was asked; a chat that has left the list since
    // then is skipped.
    if (!listedConversation(target.id))
        return deleteNext(std::move(targets), next + 1);
    // The store turned busy between two deletions (an answer started): stop
    // there and say so, with the rest still ticked.
    if (!m_store->isReadyForInput())
        return reportStoppedDeletion(target, localized(QStringLiteral("An answer is being written. Try again when it is done.")));
    QPointer<AssistantHistorySheetModel> alive(this);
    // The callback owns the remaining targets and hands them on, so the run lives in the callback
    // and not in a member. With three targets and an error at index 1, index 2 is never requested.
    m_store->deletion().deleteConversations(QSet<QUuid>{target.id}, [alive, targets = std::move(targets), next]() mutable {
        if (!alive || !alive->m_store)
            return;
        // The store's error message decides the outcome: if one is set the run stops at this chat,
        // otherwise the next one follows.
        if (const auto& error = alive->m_store->errorMessage())
            return alive->reportStoppedDeletion(targets[next], *error);
        alive->deleteNext(std::move(targets), next + 1);
    });
}

void AssistantHistorySheetModel::reportStoppedDeletion(const AssistantConversation& failed, const QString& error)
{
    // The title goes through shownTitle, so the message names the chat the way its row does.
    m_failureText = formatPlaceholders(localized(QStringLiteral("The chat “%@” could not be deleted: %@")),
                                       {AssistantHistoryConversationsModel::shownTitle(failed.title), error});
    emit changed();
}

std::optional<AssistantConversation> AssistantHistorySheetModel::listedConversation(const QUuid& id) const
{
    if (!m_store)
        return std::nullopt;
    for (const AssistantConversation& conversation : m_store->conversations())
        if (conversation.id == id)
            return conversation;
    return std::nullopt;
}

void AssistantHistorySheetModel::pruneSelection(const std::vector<QUuid>& listed)
{
    // Keeps the ticks that are still listed: with A, B and C ticked and A, C and D listed, A and C
    // remain.
    const QSet<QUuid> kept(listed.begin(), listed.end());
    m_selection.intersect(kept);
}

// The store reports every change, a streamed answer's text among them; the
// rows are built again only when the chat list or the open chat changed.
void AssistantHistorySheetModel::followStore()
{
    // Whole chats are compared with the copies from the last reload, so a new title or time
    // rebuilds the rows too. When nothing differs, changed is still emitted, because
    // canChangeChats depends on the store's state and not on the list.
    if (m_store && m_store->conversations() == m_shownConversations
        && m_store->selectedConversationID() == m_shownOpenChat)
        return emit changed();
    reload();
}

void AssistantHistorySheetModel::reload()
{
    // Without a store the list is empty, which clears the rows, the labels and the ticks through
    // the same path.
    const std::vector<AssistantConversation> listed =
        m_store ? m_store->conversations() : std::vector<AssistantConversation>{};
    std::vector<QUuid> ids;
    for (const AssistantConversation& conversation : listed)
        ids.push_back(conversation.id);
    // Chats that left the list (deleted here or elsewhere) leave the selection.
    if (ids != m_listedIDs) {
        // Must come before the rows are built, since they read their tick from m_selection.
        pruneSelection(ids);
        m_listedIDs = ids;
    }
    const std::optional<QUuid> open = m_store ? m_store->selectedConversationID() : std::nullopt;
    // These two copies are what followStore compares with, so they have to be renewed at each
    // reload.
    m_shownConversations = listed;
    m_shownOpenChat = open;
    std::vector<AssistantHistoryConversationsModel::Row> rows;
    // With no open chat the optional is empty and equals no id, so no row is marked as open.
    for (const AssistantConversation& conversation : m_filter.visibleConversations(listed))
        rows.push_back({conversation.id, conversation.title, conversation.project, conversation.updatedAt,
                        open == conversation.id, m_selection.contains(conversation.id)});
    m_rows.setRows(std::move(rows));
    // Built from the full list and not from the visible chats, so the menu goes on offering the
    // other projects while one is chosen.
    m_projects.setLabels(AssistantHistoryFilter::projects(listed));
    emit changed();
}

} // namespace qm
