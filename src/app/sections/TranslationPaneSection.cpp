// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/TranslationPaneSection.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/settings/SettingsPaneRegistry.h"
#include "core/SettingsSectionRequest.h"
#include "platform/UserDefaults.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/view/TranslationPaneModel.h"

#include <QUrl>

namespace qm {

// Marks the translation section as available and registers a factory for its pane. The job
// controller is fetched first, so that a missing one stops the registration before the section is
// announced. The factory keeps the window by reference and the controller as a bare pointer, so
// both must outlive the registration.
void registerTranslationPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    TranslationJobController* jobs = &window.environment().requiredTranslationJobs();
    setSettingsSectionAvailable(settingsSectionRawValue(SettingsSection::translation));
    panes.registerPane(
        SettingsSection::translation,
        {[&window, jobs](QObject* parent) -> QObject* {
             return new TranslationPaneModel(*jobs, window.environment().requiredDefaults(), {}, parent);
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Translation/qml/TranslationPane.qml"))});
}

} // namespace qm
