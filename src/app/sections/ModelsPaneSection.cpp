// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ModelsPaneSection.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "app/view/settings/LiveModelsPaneReadings.h"
#include "app/view/settings/LiveRegionalPackInstaller.h"
#include "app/view/settings/LiveSpeechPackDownloader.h"
#include "app/view/settings/ModelsQualityPaneModel.h"
#include "app/view/settings/SettingsViewModule.h"
#include "core/AppContext.h"
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/adaptive/AdaptiveSetupController.h"

#include <QUrl>

#include <memory>

namespace qm {

namespace {

// The pane's live services, a child of the pane's view model: made after the
// sections' view models, so it goes after them.
struct ModelsPaneLiveServices final : QObject {
    using QObject::QObject;
    LiveRegionalPackInstaller regionalPacks;
    LiveSpeechPackDownloader speechPacks;
};

} // namespace

void registerModelsPaneSection(MainWindowModel& window, const AppContext& context)
{
    // The pane's QML types, for whichever engine shows the window.
    SettingsViewModule::registerTypes();
    ModelDownloadCenter* downloads = window.environment().modelDownloads;
    window.sections()->registerSection(
        QuillmarshNav::settings,
        {[downloads, voice = context.voice](MainWindowModel&, QObject* parent) -> QObject* {
             auto* services = new ModelsPaneLiveServices();
             ModelsPaneContext pane;
             pane.settings = &AppSettings::shared();
             pane.adaptive = AdaptiveSetupController::shared();
             pane.downloads = downloads ? downloads : &ModelDownloadCenter::shared();
             pane.readings = std::make_shared<LiveModelsPaneReadings>();
             pane.regionalPacks = &services->regionalPacks;
             pane.speechPacks = &services->speechPacks;
             pane.voice = voice.get();
             auto* model = new ModelsQualityPaneModel(pane, parent);
             services->setParent(model);
             return model;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/ModelsQualityPane.qml"))});
}

} // namespace qm
