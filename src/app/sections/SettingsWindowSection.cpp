// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SettingsWindowSection.h"

#include "app/sections/ModelsPaneSection.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "app/view/settings/SettingsViewModel.h"
#include "app/view/settings/SettingsViewModule.h"

#include <QUrl>

namespace qm {

namespace {

// The window holds the selection; the view model shows it and reports the
// user's choices back. Both setters ignore an unchanged value, so the two
// connections never loop.
void followWindowSelection(SettingsViewModel& settings, MainWindowModel& window)
{
    settings.setSelection(window.settingsInitialSection());
    QObject::connect(&window, &MainWindowModel::settingsInitialSectionChanged, &settings,
                     [&settings, &window] { settings.setSelection(window.settingsInitialSection()); });
    QObject::connect(&settings, &SettingsViewModel::selectionChanged, &window,
                     [&settings, &window] { window.setSettingsInitialSection(settings.selection()); });
}

} // namespace

void registerSettingsSection(MainWindowModel& window)
{
    // The settings' QML types, for whichever engine shows the window.
    SettingsViewModule::registerTypes();
    // Every pane the settings show is registered here: links elsewhere to a
    // pane become visible only once it exists.
    window.sections()->registerSection(
        QuillmarshNav::settings,
        {[](MainWindowModel& owner, QObject* parent) -> QObject* {
             auto* settings = new SettingsViewModel(parent);
             registerModelsPane(settings->panes(), owner);
             followWindowSelection(*settings, owner);
             return settings;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/SettingsView.qml"))});
}

} // namespace qm
