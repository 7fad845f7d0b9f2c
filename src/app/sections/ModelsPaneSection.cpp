// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ModelsPaneSection.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "app/view/settings/LiveModelsPaneReadings.h"
#include "app/view/settings/ModelsQualityPaneModel.h"
#include "app/view/settings/SettingsViewModule.h"
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/adaptive/AdaptiveSetupController.h"

#include <QUrl>

#include <memory>

namespace qm {

void registerModelsPaneSection(MainWindowModel& window, const AppContext& context)
{
    Q_UNUSED(context);
    // The pane's QML types, for whichever engine shows the window.
    SettingsViewModule::registerTypes();
    ModelDownloadCenter* downloads = window.environment().modelDownloads;
    window.sections()->registerSection(
        QuillmarshNav::settings,
        {[downloads](MainWindowModel&, QObject* parent) -> QObject* {
             ModelsPaneContext pane;
             pane.settings = &AppSettings::shared();
             pane.adaptive = AdaptiveSetupController::shared();
             pane.downloads = downloads ? downloads : &ModelDownloadCenter::shared();
             pane.readings = std::make_shared<LiveModelsPaneReadings>();
             return new ModelsQualityPaneModel(pane, parent);
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/ModelsQualityPane.qml"))});
}

} // namespace qm
