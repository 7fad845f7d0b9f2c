// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OptionalIdText.h"
#include "QuillmarshNav.h"
#include "SettingsSection.h"

#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

struct MainWindowEnvironment;
class UserDefaults;

// Where the window is: the selected section, the pane the settings section
// opens on, the transcript the library opens with and the saved transcript
// the ready banner announces. Opening a section is always a write of the
// selected section; a change records the opened screen. A newly saved
// transcript opens the library or the ready banner, by where the user is.
// The window model owns it; the views read it as the window's `navigation`.
// Main thread only.
class WindowNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    Q_PROPERTY(qm::QuillmarshNavs::Value selectedNav READ selectedNav NOTIFY selectedNavChanged)
    Q_PROPERTY(QString settingsInitialSection READ settingsInitialSectionForView WRITE setSettingsInitialSectionForView
                   NOTIFY settingsInitialSectionChanged)
    Q_PROPERTY(QString historyInitialSelection READ historyInitialSelectionForView NOTIFY historyInitialSelectionChanged)
    Q_PROPERTY(QString readyResultID READ readyResultIDForView NOTIFY readyResultIDChanged)

public:
    // Asked before the user's choice of section takes them out of the
    // library; false keeps the library on screen (it asks about an open edit
    // first and goes on later itself). No guard: the library is left at once.
    using SectionLeaveGuard = std::function<bool(QuillmarshNav next)>;

    // `environment` (the window's) outlives this object.
    explicit WindowNavigation(const MainWindowEnvironment& environment, QObject* parent = nullptr);

    // A sidebar row's or the assistant's choice of section. Opening subtitles
    // first hands the transcription service to the live captions, every time.
    Q_INVOKABLE void selectSection(qm::QuillmarshNavs::Value nav);
    // Back to the home section (the library's done and the translation
    // workspace's close action).
    Q_INVOKABLE void returnHome();
    // Opens the settings section on Models & Quality, and asks a settings view
    // already on screen to switch to that pane.
    Q_INVOKABLE void openModelsAndQuality();
    void setLibraryLeaveGuard(SectionLeaveGuard guard) { m_libraryLeaveGuard = std::move(guard); }

    // Records the "screen.opened" usage event for `nav`.
    void recordScreenOpened(QuillmarshNav nav);
    // What a newly saved transcript does: nothing on the assistant's screen, the
    // ready banner where the user is busy (subtitles, settings, an editing
    // library), else the library opens on it.
    void handleSavedResult(const std::optional<QUuid>& savedID);

    // The selected section.
    QuillmarshNav selectedNav() const { return m_selectedNav; }
    void setSelectedNav(QuillmarshNav value);
    // The pane the settings section shows.
    SettingsSection settingsInitialSection() const { return m_settingsInitialSection; }
    void setSettingsInitialSection(SettingsSection value);
    QString settingsInitialSectionForView() const { return settingsSectionRawValue(m_settingsInitialSection); }
    // The settings view's pane choice, as a raw value; other text is ignored.
    void setSettingsInitialSectionForView(const QString& raw);
    // The transcript the library opens with.
    const std::optional<QUuid>& historyInitialSelection() const { return m_historyInitialSelection; }
    void setHistoryInitialSelection(const std::optional<QUuid>& value);
    QString historyInitialSelectionForView() const { return optionalIdText(m_historyInitialSelection); }
    // The saved transcript the ready banner announces.
    const std::optional<QUuid>& readyResultID() const { return m_readyResultID; }
    void setReadyResultID(const std::optional<QUuid>& value);
    QString readyResultIDForView() const { return optionalIdText(m_readyResultID); }

signals:
    void selectedNavChanged();
    void settingsInitialSectionChanged();
    void historyInitialSelectionChanged();
    void readyResultIDChanged();

private:
    bool libraryHoldsLeaving(QuillmarshNav next) const;
    void observeSavedResults();
    bool assistantEnabled() const;
    UserDefaults& defaults() const;

    const MainWindowEnvironment& m_env;
    QuillmarshNav m_selectedNav = QuillmarshNav::home;
    SettingsSection m_settingsInitialSection = SettingsSection::general;
    std::optional<QUuid> m_historyInitialSelection;
    std::optional<QUuid> m_readyResultID;
    SectionLeaveGuard m_libraryLeaveGuard;
    std::optional<QUuid> m_seenSavedID;
};

} // namespace qm
