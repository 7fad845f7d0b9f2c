// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/HistoryViewModel.h"

#include "base/Clock.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/MenuBarNotifications.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/DictationKeyName.h"
#include "library/HistoryStore.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/HistoryViewWindow.h"
#include "library/view/LibraryEditingState.h"
#include "library/view/LibraryListModel.h"
#include "library/view/LibrarySourceChoicesModel.h"
#include "platform/UserDefaults.h"
#include "ui/InterfaceLanguage.h"

namespace qm {
namespace {

// The dictation key the empty state names, by the "hotkey.modifier" setting;
// a value that names no key reads as the default key.
QString dictationKeyName(UserDefaults* defaults)
{
    // With no defaults in the environment the setting is read through its overload without
    // arguments, so a null pointer is accepted here.
    const QString raw = defaults ? SettingsKeys::hotkeyModifierRaw.read(*defaults) : SettingsKeys::hotkeyModifierRaw.read();
    return qm::dictationKeyName(raw);
}

std::optional<QUuid> uuidFromText(const QString& id)
{
    // QUuid turns text it cannot parse into the null id, so empty or malformed text comes back as
    // no value, and the callers then do nothing.
    const QUuid parsed(id);
    return parsed.isNull() ? std::nullopt : std::optional<QUuid>(parsed);
}

} // namespace

// The action bar opens the detail's sheets; a tap on a segment seeks the
// player, and the player's position marks the segment being heard.
void HistoryViewModel::connectDetailBars()
{
    connect(m_actions, &TranscriptActionsModel::dubbingRequested, m_detail, &HistoryDetailViewModel::openDubbing);
    connect(m_actions, &TranscriptActionsModel::meetingBriefRequested, m_detail,
            &HistoryDetailViewModel::openMeetingBrief);
    connect(m_detail, &HistoryDetailViewModel::seekRequested, m_player, &PlayerBarModel::seekTo);
    // The detail is the context object, so this connection ends with it even though the lambda
    // belongs to the view model.
    connect(m_player, &PlayerBarModel::changed, m_detail,
            [this] { m_detail->setPlaybackState(m_player->available(), m_player->currentTime()); });
}

HistoryViewModel::HistoryViewModel(HistoryViewEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(environment)
{
    // The store is a precondition: it is dereferenced here and, without another check, in the
    // deletion, error and selection methods.
    Q_ASSERT(m_environment.detail.history != nullptr);
    HistoryStore& store = *m_environment.detail.history;
    Clock& clock = requiredCollaborator(m_environment.clock, "HistoryViewModel", "clock");
    m_list = new LibraryListModel(store, clock, m_environment.search, this);
    // The detail comes before the action bar and the player bar because both take a reference to
    // it.
    m_detail = new HistoryDetailViewModel(m_environment.detail, this);
    m_actions = new TranscriptActionsModel(*m_detail, m_environment.detail, this);
    m_player = new PlayerBarModel(*m_detail, m_environment.detail, this);
    connectDetailBars();
    m_sourceChoices = new LibrarySourceChoicesModel(this);

    connect(m_list, &LibraryListModel::selectionChanged, this, &HistoryViewModel::handSelectionToDetail);
    connect(m_list, &LibraryListModel::filteredChanged, this, &HistoryViewModel::handSelectionToDetail);
    // The selected id can stay the same while the item behind it changes, so a change in the store
    // hands the item over again.
    connect(&store, &HistoryStore::itemsChanged, this, &HistoryViewModel::handSelectionToDetail);
    connect(m_list, &LibraryListModel::queryChanged, this, [this] { m_detail->setQuery(m_list->query()); });
    connect(m_list, &LibraryListModel::semanticChanged, this, &HistoryViewModel::meaningChanged);
    connect(m_list, &LibraryListModel::sourceFilterChanged, this,
            [this] { m_sourceChoices->setCurrent(m_list->sourceFilterName()); });
    connect(&store, &HistoryStore::lastSaveErrorChanged, this, &HistoryViewModel::saveErrorChanged);
    connect(m_detail, &HistoryDetailViewModel::isEditingChanged, this, &HistoryViewModel::editingChanged);
    // The editing state is optional. Its changes are passed on because `editOpen` counts it beside
    // the detail's own edit.
    if (LibraryEditingState* editing = m_environment.detail.editing)
        connect(editing, &LibraryEditingControl::changed, this, &HistoryViewModel::editingChanged);
    // The getters look up their texts at each read, so a new language only needs the notify
    // signals: `editingChanged` also covers the help of "Clear all", `meaningChanged` the On/Off
    // value.
    InterfaceLanguage::followChanges(this, [this] {
        emit textsChanged();
        emit editingChanged();
        emit meaningChanged();
        emit saveErrorChanged();
    });
    connect(m_list, &LibraryListModel::filteredChanged, this, [this, &store] {
        QuillmarshLog::history.debug(
            QStringLiteral("Library list shows %1 of %2 items").arg(m_list->filteredCount()).arg(store.itemCount()));
    });
    // The connections above report later changes only, so the starting state is handed over once
    // by hand.
    handSelectionToDetail();
}

HistoryViewModel::~HistoryViewModel() = default;

void HistoryViewModel::notePlacement(const QString& part, const QRectF& rectInWindow)
{
    // A part not noted before reads as a default rectangle, so a first report equal to that one is
    // not logged.
    if (m_placements.value(part) == rectInWindow)
        return;
    m_placements.insert(part, rectInWindow);
    QuillmarshLog::history.debug(QStringLiteral("Library %1 at %2,%3 size %4x%5 in the window")
                                     .arg(part)
                                     .arg(qRound(rectInWindow.x()))
                                     .arg(qRound(rectInWindow.y()))
                                     .arg(qRound(rectInWindow.width()))
                                     .arg(qRound(rectInWindow.height())));
}

// ---- opening and selection

void HistoryViewModel::appear()
{
    setShowClearConfirm(false);
    setShowDiscardConfirm(false);
    // The waiting choice goes with its question, or a later confirmation would carry out a choice
    // from an earlier visit.
    m_pending = {};
    m_list->resetViewState();
    // The selection comes after the reset, which would otherwise wipe it again.
    m_list->applyInitialSelection(m_environment.window ? m_environment.window->initialSelection() : std::nullopt);
}

void HistoryViewModel::showRequestedItem(const std::optional<QUuid>& id)
{
    if (id)
        m_list->showItem(id->toString(QUuid::WithoutBraces));
}

void HistoryViewModel::selectRow(const QString& itemId)
{
    const std::optional<QUuid> id = uuidFromText(itemId);
    // Choosing the row that is already selected does nothing, so with an edit open it raises no
    // question.
    if (!id || itemId == m_list->selectedIdText())
        return;
    // Only the detail's own edit counts here, because that is the one `confirmDiscard` can end;
    // deletions look at the shared editing state too.
    if (m_detail->isEditing()) {
        askToDiscard({id, false});
        return;
    }
    m_list->setSelection(id);
}

void HistoryViewModel::chooseSource(const QString& value)
{
    m_list->setSourceFilterName(value);
}

void HistoryViewModel::handSelectionToDetail()
{
    // No selected item hands over an empty optional, so the detail drops what it showed before.
    const HistoryItem* shown = m_list->selectedItem();
    // The detail shows, edits and exports the whole item: a large library
    // lists it without its text and segments.
    m_detail->setItem(shown ? std::optional<HistoryItem>(m_environment.detail.history->withBody(*shown)) : std::nullopt);
}

// ---- the open edit

bool HistoryViewModel::editOpen() const
{
    LibraryEditingState* editing = m_environment.detail.editing;
    // Either source is enough, and a missing editing state counts as no edit.
    return m_detail->isEditing() || (editing && editing->isEditing());
}

bool HistoryViewModel::mayLeave()
{
    if (!m_detail->isEditing())
        return true;
    // The request waits in `m_pending`; if the user keeps editing it is dropped and the window
    // hears nothing more.
    askToDiscard({std::nullopt, true});
    return false;
}

void HistoryViewModel::askToDiscard(PendingChoice choice)
{
    // There is one slot, and the latest choice wins: a row chosen first and a request to leave
    // after it end in leaving only.
    m_pending = choice;
    setShowDiscardConfirm(true);
}

void HistoryViewModel::confirmDiscard()
{
    // The choice is taken out and the slot emptied before the calls below, whose signals can run
    // other code, so it is carried out at most once.
    const PendingChoice pending = std::exchange(m_pending, {});
    setShowDiscardConfirm(false);
    // The edit ends before the selection moves, because the new selection hands another item to
    // the detail at once, and `continueLeaving` promises the window that the edit is gone.
    m_detail->discardEdit();
    if (pending.row)
        m_list->setSelection(pending.row);
    if (pending.leave && m_environment.window)
        m_environment.window->continueLeaving();
}

void HistoryViewModel::keepEditing()
{
    m_pending = {};
    setShowDiscardConfirm(false);
}

void HistoryViewModel::setShowDiscardConfirm(bool shown)
{
    if (m_showDiscardConfirm == shown)
        return;
    m_showDiscardConfirm = shown;
    emit showDiscardConfirmChanged();
}

// ---- deletions

bool HistoryViewModel::deletionsEnabled() const
{
    return !editOpen();
}

void HistoryViewModel::deleteItem(const QString& itemId)
{
    const std::optional<QUuid> id = uuidFromText(itemId);
    // The rule is checked here as well as published as a property, so a call that arrives with an
    // edit open deletes nothing.
    if (!id || !deletionsEnabled())
        return;
    HistoryStore& store = *m_environment.detail.history;
    // The item is looked up for its source name, which the label needs; an id the store does not
    // list falls through and deletes nothing.
    for (const HistoryItem& item : store.items()) {
        if (item.id == *id) {
            // The label is built before the deletion, while the item still exists: a source named
            // "memo.m4a" gives Deleted “memo.m4a” in English.
            const QString label = localized(QStringLiteral("Deleted “%@”")).replace(QStringLiteral("%@"), item.sourceName);
            store.deleteItems({*id}, label);
            // Leaving at once keeps the loop from stepping on through items the deletion may have
            // changed.
            return;
        }
    }
}

void HistoryViewModel::deleteFolder(const QString& folderId)
{
    const std::optional<QUuid> id = uuidFromText(folderId);
    if (id && deletionsEnabled())
        m_environment.detail.history->deleteFolder(*id);
}

QString HistoryViewModel::deleteFolderTitle(const QString& folderId) const
{
    return m_list->deleteFolderTitle(folderId);
}

void HistoryViewModel::requestClearAll()
{
    if (deletionsEnabled())
        setShowClearConfirm(true);
}

void HistoryViewModel::confirmClearAll()
{
    setShowClearConfirm(false);
    // Checked again because an edit may have opened between the question and the answer; the
    // question closes either way.
    if (!deletionsEnabled())
        return;
    m_environment.detail.history->clearAll();
    m_list->setSelection(std::nullopt);
}

void HistoryViewModel::cancelClearAll()
{
    setShowClearConfirm(false);
}

void HistoryViewModel::setShowClearConfirm(bool shown)
{
    if (m_showClearConfirm == shown)
        return;
    m_showClearConfirm = shown;
    emit showClearConfirmChanged();
}

// ---- other actions

void HistoryViewModel::requestAddFiles()
{
    // The notifier is demanded only at this point, so a view that never adds files works without
    // one, unlike the clock, which the constructor demands.
    emit requiredCollaborator(m_environment.navigation, "HistoryViewModel", "navigation notifier").ostrelAddFiles({});
}

void HistoryViewModel::openHistoryFolder()
{
    if (m_environment.window)
        m_environment.window->openHistoryFolder();
}

void HistoryViewModel::dismissSaveError()
{
    // No copy of the error is kept here: `saveError` reads the store each time, so clearing it
    // there is enough.
    m_environment.detail.history->clearLastSaveError();
}

// ---- texts

QString HistoryViewModel::saveError() const
{
    const std::optional<CausedFailure>& error = m_environment.detail.history->lastSaveError();
    if (!error)
        return {};
    return userFacingErrorMessage(
        *error, QStringLiteral("History could not be saved. Check permissions and free disk space, then try again."));
}

QString HistoryViewModel::clearAllHelp() const
{
    return deletionsEnabled() ? localized("Clear all history") : localized("Save or cancel the edit first");
}

QString HistoryViewModel::meaningValue() const
{
    return m_list->semantic() ? localized("On") : localized("Off");
}

QString HistoryViewModel::emptyMessage() const
{
    // The text is looked up with its placeholder and the key name put in afterwards, so one
    // translation serves every key.
    return localized("Open a file, record a Voice Memo, or press %@ anywhere — your transcripts show up here.")
        .replace(QStringLiteral("%@"), dictationKeyName(m_environment.detail.defaults));
}

} // namespace qm
