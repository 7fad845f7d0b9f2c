// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/HotkeysPaneSection.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SettingsSection.h"
#include "app/view/settings/HotkeysPaneModel.h"
#include "app/view/settings/SettingsPaneRegistry.h"
#include "core/SettingsSectionRequest.h"
#include "core/roles/AskBarControl.h"
#include "core/roles/ListeningControl.h"
#include "core/roles/LiveCaptionsControl.h"
#include "core/settings/AppSettings.h"

#include <QUrl>

namespace qm {

void registerHotkeysPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    setSettingsSectionAvailable(settingsSectionRawValue(SettingsSection::hotkeys));
    panes.registerPane(
        SettingsSection::hotkeys,
        {[&window](QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             AppSettings& settings = *env.settings;
             using Hold = HotkeysPaneModel::ChordHold;
             const auto hold = [](bool registered) { return registered ? Hold::held : Hold::refused; };
             HotkeysPaneModel::Owners owners;
             if (std::shared_ptr<ListeningControl> listening = env.listening)
                 owners.listen = [listening, hold] { return hold(listening->registerHotkey()); };
             if (std::shared_ptr<AskBarControl> askBar = settings.roles().askBar)
                 owners.ask = [askBar, hold] {
                     // An Ask bar not installed yet (the runtime has not been
                     // started) answers true but holds no chord.
                     const bool registered = askBar->reloadHotkey();
                     return askBar->isInstalled() ? hold(registered) : Hold::notRunning;
                 };
             if (std::shared_ptr<LiveCaptionsControl> captions = env.liveCaptions)
                 owners.captions = [captions, hold] { return hold(captions->registerHotkey()); };
             return new HotkeysPaneModel(settings, std::move(owners), parent);
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/HotkeysPane.qml"))});
}

} // namespace qm
