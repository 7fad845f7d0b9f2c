// SPDX-License-Identifier: GPL-3.0-or-later
// The window's observers: section changes record the opened screen, a newly
// saved transcript opens the library or the ready banner.
#include "MainWindowModel.h"

#include "core/roles/LibraryEditingControl.h"
#include "core/roles/ProductHealthControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionStatus.h"

namespace qm {

void MainWindowModel::connectFlows()
{
    // Only changes count: the section the window opens with is recorded by the start-up task.
    connect(this, &MainWindowModel::selectedNavChanged, this, [this] { recordScreenOpened(m_selectedNav); });
    observeSavedResults();
    connectNotifications();
}

UserDefaults& MainWindowModel::defaults() const
{
    return m_env.defaults ? *m_env.defaults : UserDefaults::standard();
}

bool MainWindowModel::assistantEnabled() const
{
    return SettingsKeys::assistantEnabled.read(defaults());
}

void MainWindowModel::recordScreenOpened(QuillmarshNav nav)
{
    if (!m_env.productHealth)
        return;
    // The home section's name follows the assistant switch at the moment of the change.
    m_env.productHealth->recordTelemetryEvent(QStringLiteral("screen.opened"), {},
                                              {{QStringLiteral("screen"), navScreenName(nav, assistantEnabled())}});
}

void MainWindowModel::observeSavedResults()
{
    if (!m_env.transcription)
        return;
    // The identifier saved before the window opened is not news.
    m_seenSavedID = m_env.transcription->published().lastSavedHistoryID;
    connect(m_env.transcription, &TranscriptionStatus::stateChanged, this, [this] {
        const std::optional<QUuid> saved = m_env.transcription->published().lastSavedHistoryID;
        if (saved == m_seenSavedID)
            return;
        m_seenSavedID = saved;
        handleSavedResult(saved);
    });
}

void MainWindowModel::handleSavedResult(const std::optional<QUuid>& savedID)
{
    if (!savedID)
        return;
    // The assistant's screen shows its own results.
    if (assistantEnabled() && m_selectedNav == QuillmarshNav::home)
        return;
    const bool editingLibrary = m_selectedNav == QuillmarshNav::library && m_env.libraryEditing
                                && m_env.libraryEditing->isEditing();
    if (m_selectedNav == QuillmarshNav::subtitles || m_selectedNav == QuillmarshNav::settings || editingLibrary) {
        setReadyResultID(savedID);
        return;
    }
    setReadyResultID(std::nullopt);
    setHistoryInitialSelection(savedID);
    setSelectedNav(QuillmarshNav::library);
}

} // namespace qm
