// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/editor/AssistantChatEditorModel.h"

#include "assistant/chat/AssistantStore.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>
#include <set>

namespace qm {

namespace {

// The title the store gives a chat that has no name of its own; the sheet
// shows such a chat with an empty name field, so the placeholder reads.
const QString defaultTitle = QStringLiteral("New chat");
// What `conversationID` reads as while there is no target. Writing it back works because it does
// not parse as a UUID, which `setConversationID` takes as a new chat.
const QString newTarget = QStringLiteral("new");

} // namespace

AssistantChatEditorModel::AssistantChatEditorModel(QObject* parent)
    : QObject(parent)
{
    // The heading and the counter are computed on reading, so `textsChanged` has to fire for
    // everything they depend on: the language, the instructions (counter) and the target
    // (heading).
    InterfaceLanguage::followChanges(this, &AssistantChatEditorModel::textsChanged);
    connect(this, &AssistantChatEditorModel::instructionsChanged, this, &AssistantChatEditorModel::textsChanged);
    connect(this, &AssistantChatEditorModel::targetChanged, this, &AssistantChatEditorModel::textsChanged);
}

QObject* AssistantChatEditorModel::store() const
{
    return m_store.data();
}

AssistantStore* AssistantChatEditorModel::chatStore() const
{
    return m_store.data();
}

// An object of another type casts to null and is handled like clearing the store.
void AssistantChatEditorModel::setStore(QObject* store)
{
    auto* chat = qobject_cast<AssistantStore*>(store);
    if (chat == m_store.data())
        return;
    // The old store's connection has to go first, or its changes would keep driving this sheet's
    // state after the switch.
    disconnect(m_storeConnection);
    m_store = chat;
    if (chat)
        m_storeConnection = connect(chat, &AssistantChatControl::changed, this, &AssistantChatEditorModel::stateChanged);
    // The store, the chat id and the initial project can be set in any order. Each of their
    // setters fills the texts again, so the last one to arrive completes them.
    fillFromTarget();
    emit storeChanged();
    emit stateChanged();
}

QString AssistantChatEditorModel::conversationID() const
{
    return m_conversationID ? m_conversationID->toString(QUuid::WithoutBraces) : newTarget;
}

void AssistantChatEditorModel::setConversationID(const QString& id)
{
    const QUuid parsed(id);
    // Text that is not a valid UUID, "new" included, parses to a null id and means a new chat.
    const std::optional<QUuid> target = parsed.isNull() ? std::nullopt : std::optional<QUuid>(parsed);
    if (target == m_conversationID)
        return;
    m_conversationID = target;
    fillFromTarget();
    emit targetChanged();
}

void AssistantChatEditorModel::setInitialProject(const QString& project)
{
    if (project == m_initialProject)
        return;
    m_initialProject = project;
    fillFromTarget();
    emit targetChanged();
}

// Derives all three texts from the target and announces only those that differ. The members are
// written directly, not through the setters, because those would set `m_edited` and block every
// later fill.
void AssistantChatEditorModel::fillFromTarget()
{
    if (m_edited)
        return;
    std::optional<AssistantConversation> chat;
    // With no store yet, or a chat that is not listed, the sheet is filled as for a new chat; a
    // later call can still find it.
    if (m_conversationID && m_store) {
        const auto& listed = m_store->conversations();
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [&](const AssistantConversation& c) { return c.id == *m_conversationID; });
        if (found != listed.end())
            chat = *found;
    }
    const QString title = chat && chat->title != defaultTitle ? chat->title : QString();
    // The chat's own project wins; the initial project is only the fallback.
    const QString project = chat && chat->project ? *chat->project : m_initialProject;
    const QString instructions = chat ? chat->preferences.customInstructions : QString();
    if (title != m_title) {
        m_title = title;
        emit titleChanged();
    }
    if (project != m_project) {
        m_project = project;
        emit projectChanged();
    }
    if (instructions != m_instructions) {
        m_instructions = instructions;
        emit instructionsChanged();
    }
}

// Text of exactly the limit passes whole: a title of 120 characters stays, one of 121 loses its
// last.
QString AssistantChatEditorModel::limited(const QString& text, qsizetype limit)
{
    // Counted by user-perceived characters, so a cut never splits an emoji
    // or a letter from its accent.
    return graphemeCount(text, limit + 1) > limit ? leadingGraphemes(text, limit) : text;
}

// Each setter announces its value whenever it differs from what was typed,
// even when the stored value stays the same: the field then shows the cut
// text rather than the longer one the user pasted.
void AssistantChatEditorModel::setTitle(const QString& text)
{
    const QString kept = limited(text, titleLimit);
    m_edited = true;
    // With a full title of 120 characters, typing one more gives a `kept` equal to `m_title` but
    // not to `text`, so the signal still fires and the field drops the extra character.
    if (kept == m_title && kept == text)
        return;
    m_title = kept;
    emit titleChanged();
}

void AssistantChatEditorModel::setProject(const QString& text)
{
    const QString kept = limited(text, projectLimit);
    m_edited = true;
    if (kept == m_project && kept == text)
        return;
    m_project = kept;
    emit projectChanged();
}

void AssistantChatEditorModel::setInstructions(const QString& text)
{
    const QString kept = limited(text, instructionsLimit);
    m_edited = true;
    if (kept == m_instructions && kept == text)
        return;
    m_instructions = kept;
    emit instructionsChanged();
}

QString AssistantChatEditorModel::heading() const
{
    return localized(isNew() ? QStringLiteral("New chat") : QStringLiteral("Edit chat"));
}

QString AssistantChatEditorModel::counterText() const
{
    // The key carries a printf-style marker, so the number is put in by plain replacement: 12
    // characters read "12 / 4000".
    return localized(QStringLiteral("%lld / 4000"))
        .replace(QStringLiteral("%lld"), QString::number(graphemeCount(m_instructions)));
}

// Also the guard inside `save`: it rules out a missing store and a second save while one is
// running, so the store can be dereferenced after it.
bool AssistantChatEditorModel::canSave() const
{
    return m_store && !m_saving && m_store->isReadyForInput();
}

void AssistantChatEditorModel::save()
{
    AssistantStore* store = chatStore();
    if (!canSave())
        return;
    // Set before the store is called, so that a callback running within that call is not
    // overwritten: `finishSave` clears the flag.
    m_saving = true;
    m_errorText.clear();
    emit stateChanged();
    if (isNew())
        saveNewChat(*store);
    else
        saveEdit(*store);
}

void AssistantChatEditorModel::saveNewChat(AssistantStore& store)
{
    // The store reports a creation only through its published state: a
    // created chat is listed and selected, a failed one leaves the list as it
    // was and sets the error line.
    std::set<QUuid> before;
    // The ids are collected before the call, since afterwards a new chat could not be told from
    // the old ones.
    for (const AssistantConversation& chat : store.conversations())
        before.insert(chat.id);
    // The sheet or the store may be gone by the time the callback runs; guarded pointers turn that
    // into a null check.
    QPointer<AssistantChatEditorModel> self(this);
    QPointer<AssistantStore> watched(&store);
    store.createConversation(m_title, std::optional<QString>(m_project), m_instructions, [self, watched, before] {
        if (!self)
            return;
        const std::optional<QUuid> selected = watched ? watched->selectedConversationID() : std::nullopt;
        // Success means that the selected chat was not listed before. If chat A was selected and
        // the creation fails, A is still selected and is in `before`, so this reports a failure.
        self->finishSave(selected && !before.contains(*selected));
    });
}

void AssistantChatEditorModel::saveEdit(AssistantStore& store)
{
    QPointer<AssistantChatEditorModel> self(this);
    // The id is present here because `save` takes this path only when `isNew` is false.
    store.updateConversationDetails(*m_conversationID, m_title, std::optional<QString>(m_project), m_instructions,
                                    [self](bool saved) {
                                        if (self)
                                            self->finishSave(saved);
                                    });
}

// Both save paths end here. On failure the typed texts are left alone and saving is possible
// again, so the user can retry.
void AssistantChatEditorModel::finishSave(bool saved)
{
    m_saving = false;
    if (!saved && m_store)
        m_errorText = m_store->errorMessage().value_or(QString());
    emit stateChanged();
    if (saved)
        emit closeRequested();
}

void AssistantChatEditorModel::cancel()
{
    emit closeRequested();
}

} // namespace qm
