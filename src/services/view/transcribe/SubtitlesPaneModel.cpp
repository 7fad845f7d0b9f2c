// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/SubtitlesPaneModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/TranslationJobControl.h"
#include "library/HistoryStore.h"
#include "services/view/transcribe/SubtitlesPaneWindow.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

SubtitlesPaneModel::SubtitlesPaneModel(SubtitlesPaneWindow& window, HistoryStore& history,
                                       std::shared_ptr<TranslationJobControl> translation, QObject* parent)
    : QObject(parent), m_window(window), m_history(history), m_translation(std::move(translation))
{
    connect(&m_window, &SubtitlesPaneWindow::changed, this, &SubtitlesPaneModel::refresh);
    connect(&m_history, &HistoryStore::itemsChanged, this, &SubtitlesPaneModel::refresh);
    InterfaceLanguage::followChanges(this, [this] {
        refresh();
        emit textsChanged();
    });
    refresh();
}

void SubtitlesPaneModel::refresh()
{
    m_recordings.setLibrary(m_history.items());
    // The window keeps the id while its item is gone, so undoing a deletion
    // brings the editor back.
    const auto id = m_window.subtitleItemID();
    const HistoryItem* chosen = id ? itemWithID(*id) : nullptr;
    m_chosen = chosen ? std::optional<HistoryItem>(*chosen) : std::nullopt;
    replaceEditor();
    emit changed();
}

// One editor per chosen recording: a save or another change of the same item
// keeps it (and its unsaved edits); another recording, or none, replaces it.
void SubtitlesPaneModel::replaceEditor()
{
    const std::optional<QUuid> id = m_chosen ? std::optional<QUuid>(m_chosen->id) : std::nullopt;
    if (id == m_editorItemID)
        return;
    m_editorItemID = id;
    // The editor may be the one asking to close: it goes once that has returned.
    if (QObject* old = std::exchange(m_editor, nullptr))
        old->deleteLater();
    if (m_chosen)
        m_editor = m_window.makeSubtitleEditor(*m_chosen, this);
    emit editorChanged();
}

const HistoryItem* SubtitlesPaneModel::itemWithID(const QUuid& id) const
{
    for (const HistoryItem& item : m_history.items())
        if (item.id == id)
            return &item;
    return nullptr;
}

bool SubtitlesPaneModel::showsEmptyState() const
{
    return !isEditorMode() && m_recordings.rowCount() == 0;
}

QString SubtitlesPaneModel::editorTitle() const
{
    return m_chosen ? m_chosen->sourceName : QString();
}

QString SubtitlesPaneModel::editorFacts() const
{
    return m_chosen ? SubtitleRecordingListModel::facts(*m_chosen, false) : QString();
}

bool SubtitlesPaneModel::showsDeleteConfirmation() const
{
    return m_window.subtitleDeleteTarget().has_value();
}

void SubtitlesPaneModel::choose(const QString& itemID)
{
    const QUuid id = QUuid::fromString(itemID);
    if (!id.isNull())
        m_window.setSubtitleItemID(id);
}

void SubtitlesPaneModel::pickAnother()
{
    m_window.setSubtitleItemID(std::nullopt);
}

QUrl SubtitlesPaneModel::editorComponent() const
{
    return m_window.subtitleEditorComponent();
}

void SubtitlesPaneModel::goBack()
{
    if (m_editor)
        emit m_window.closeRequest();
    else
        pickAnother();
}

void SubtitlesPaneModel::requestDelete(const QString& itemID)
{
    if (const HistoryItem* item = itemWithID(QUuid::fromString(itemID)))
        m_window.setSubtitleDeleteTarget(*item);
}

void SubtitlesPaneModel::confirmDelete()
{
    // A failed deletion is published by the store itself; the item then stays.
    if (const auto target = m_window.subtitleDeleteTarget()) {
        const QString label = formatPlaceholders(localized(QStringLiteral("Deleted “%@”")), {target->sourceName});
        m_history.deleteItems({target->id}, label);
    }
    m_window.setSubtitleDeleteTarget(std::nullopt);
}

void SubtitlesPaneModel::cancelDelete()
{
    m_window.setSubtitleDeleteTarget(std::nullopt);
}

void SubtitlesPaneModel::openTranscribe()
{
    m_window.open(SubtitlesPaneWindow::Destination::transcribe);
}

void SubtitlesPaneModel::openTranslate()
{
    m_window.open(SubtitlesPaneWindow::Destination::translate);
}

void SubtitlesPaneModel::translateAll(const QUuid& itemID, const QString& targetLanguage)
{
    if (!m_translation || m_translation->state().isRunning)
        return;
    const SubtitleTranslationStart start = m_translation->translateSubtitles(itemID, targetLanguage);
    switch (start.outcome) {
    case SubtitleTranslationStart::Outcome::failed: m_window.reportFailure(start.error); break;
    // Activity shows the job; with no job there is nothing to look at there.
    case SubtitleTranslationStart::Outcome::started: m_window.open(SubtitlesPaneWindow::Destination::activity); break;
    case SubtitleTranslationStart::Outcome::nothingToStart: break;
    }
}

} // namespace qm
