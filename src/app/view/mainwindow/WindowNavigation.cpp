// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowNavigation.h"

#include "MainWindowEnvironment.h"
#include "core/MenuBarNotifications.h"
#include "core/roles/LibraryEditingControl.h"
#include "core/roles/LiveCaptionsControl.h"
#include "core/roles/ProductHealthControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionStatus.h"

#include <QVariantMap>

namespace qm {

// Moves the window between its sections and decides where a newly saved transcript takes the user.
// Choices made through selectSection() and returnHome() pass the library's leave guard first,
// while openModelsAndQuality() and handleSavedResult() write the section directly. Both ways end
// in setSelectedNav(), whose change signal also records the opened screen. Saved results arrive
// through the transcription status, which is compared with the last seen identifier so that other
// state changes are ignored.
WindowNavigation::WindowNavigation(const MainWindowEnvironment& environment, QObject* parent)
    : QObject(parent), m_env(environment)
{
    // Only changes count: the section the window opens with is recorded by the start-up task.
    connect(this, &WindowNavigation::selectedNavChanged, this, [this] { recordScreenOpened(m_selectedNav); });
    observeSavedResults();
}

void WindowNavigation::selectSection(QuillmarshNav nav)
{
    // Asked before the captions attach, so a refused move leaves the transcription service where
    // it was.
    if (libraryHoldsLeaving(nav))
        return;
    if (nav == QuillmarshNav::subtitles && m_env.liveCaptions)
        m_env.liveCaptions->attach();
    setSelectedNav(nav);
}

void WindowNavigation::returnHome()
{
    if (libraryHoldsLeaving(QuillmarshNav::home))
        return;
    setSelectedNav(QuillmarshNav::home);
}

bool WindowNavigation::libraryHoldsLeaving(QuillmarshNav next) const
{
    // The guard may put a question to the user, so it is called last, and only for a real move out
    // of the library. Library to library returns false without asking; library to home with a
    // guard answering false returns true, and the caller stops.
    return m_selectedNav == QuillmarshNav::library && next != QuillmarshNav::library && m_libraryLeaveGuard
           && !m_libraryLeaveGuard(next);
}

void WindowNavigation::openModelsAndQuality()
{
    // The pane is set before the section, so whatever reacts to the section change already reads
    // the models pane. With both values already in place neither setter signals, and only the
    // notification below reaches the view.
    setSettingsInitialSection(SettingsSection::models);
    setSelectedNav(QuillmarshNav::settings);
    // At the assistant's switch, which is what every caller offers to turn on.
    if (m_env.notifications)
        emit m_env.notifications->ostrelSettingsSection(
            {{QString::fromLatin1(MenuBarNotifications::sectionKey), settingsSectionRawValue(SettingsSection::models)},
             {QString::fromLatin1(MenuBarNotifications::placeKey), QStringLiteral("assistant")}});
}

UserDefaults& WindowNavigation::defaults() const
{
    return m_env.requiredDefaults();
}

bool WindowNavigation::assistantEnabled() const
{
    return SettingsKeys::assistantEnabled.read(defaults());
}

void WindowNavigation::recordScreenOpened(QuillmarshNav nav)
{
    if (!m_env.productHealth)
        return;
    // The home section's name follows the assistant switch at the moment of the change.
    m_env.productHealth->recordTelemetryEvent(QStringLiteral("screen.opened"), {},
                                              {{QStringLiteral("screen"), navScreenName(nav, assistantEnabled())}});
}

void WindowNavigation::observeSavedResults()
{
    if (!m_env.transcription)
        return;
    // The identifier saved before the window opened is not news.
    m_seenSavedID = m_env.transcription->published().lastSavedHistoryID;
    connect(m_env.transcription, &TranscriptionStatus::stateChanged, this, [this] {
        const std::optional<QUuid> saved = m_env.transcription->published().lastSavedHistoryID;
        // The status signals for other changes too; an unchanged identifier means nothing new was
        // saved.
        if (saved == m_seenSavedID)
            return;
        // Remembered before handling, because handling emits signals and a nested state change
        // must not treat the same result as new. An empty value is remembered as well, so A, then
        // none, then A again handles A twice.
        m_seenSavedID = saved;
        handleSavedResult(saved);
    });
}

void WindowNavigation::handleSavedResult(const std::optional<QUuid>& savedID)
{
    if (!savedID)
        return;
    // The assistant's screen shows its own results.
    if (assistantEnabled() && m_selectedNav == QuillmarshNav::home)
        return;
    const bool editingLibrary = m_selectedNav == QuillmarshNav::library && m_env.libraryEditing
                                && m_env.libraryEditing->isEditing();
    if (m_selectedNav == QuillmarshNav::subtitles || m_selectedNav == QuillmarshNav::settings || editingLibrary) {
        // The section stays as it is; a later save replaces the identifier announced here.
        setReadyResultID(savedID);
        return;
    }
    // The old announcement is dropped and the selection set before the section changes, so the
    // library opens with the right transcript. If the library is already selected, only the
    // selection's signal tells it.
    setReadyResultID(std::nullopt);
    setHistoryInitialSelection(savedID);
    setSelectedNav(QuillmarshNav::library);
}

void WindowNavigation::setSelectedNav(QuillmarshNav value)
{
    if (m_selectedNav == value)
        return;
    // Stored before the signal, since the recording slot reads the member.
    m_selectedNav = value;
    emit selectedNavChanged();
}

void WindowNavigation::setSettingsInitialSection(SettingsSection value)
{
    if (m_settingsInitialSection == value)
        return;
    m_settingsInitialSection = value;
    emit settingsInitialSectionChanged();
}

void WindowNavigation::setHistoryInitialSelection(const std::optional<QUuid>& value)
{
    if (m_historyInitialSelection == value)
        return;
    m_historyInitialSelection = value;
    emit historyInitialSelectionChanged();
}

void WindowNavigation::setReadyResultID(const std::optional<QUuid>& value)
{
    if (m_readyResultID == value)
        return;
    m_readyResultID = value;
    emit readyResultIDChanged();
}

void WindowNavigation::setSettingsInitialSectionForView(const QString& raw)
{
    if (const auto section = settingsSectionFromRawValue(raw))
        setSettingsInitialSection(*section);
}

} // namespace qm
