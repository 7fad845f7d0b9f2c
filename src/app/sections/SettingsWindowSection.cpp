// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SettingsWindowSection.h"

#include "app/login/XdgAutostartLoginItem.h"
#include "app/sections/DesktopLaunchAtLogin.h"
#include "app/sections/LibraryDictations.h"
#include "app/sections/HotkeysPaneSection.h"
#include "app/sections/ListenPaneSection.h"
#include "app/sections/ModelsPaneSection.h"
#include "app/sections/TranslationPaneSection.h"
#include "app/sections/UpdaterServiceChecker.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/WindowNavigation.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "app/view/settings/AboutPaneModel.h"
#include "app/view/settings/AutomationPaneModel.h"
#include "app/view/settings/GeneralPaneModel.h"
#include "app/view/settings/LiveSpeakerDetection.h"
#include "app/view/settings/DictationPaneModel.h"
#include "app/view/settings/SettingsViewModel.h"
#include "app/view/settings/SettingsViewModule.h"
#include "app/view/settings/TranscriptionPaneModel.h"

#include "base/RequiredCollaborator.h"
#include "core/ApplicationPackage.h"
#include "core/SettingsSectionRequest.h"
#include "core/roles/HelpWindowControl.h"
#include "core/roles/TranscriptionControl.h"
#include "core/roles/TechnicalRecordControl.h"
#include "models/RegionalModelCatalog.h"
#include "app/view/settings/SupportPaneModel.h"
#include "health/HealthConfiguration.h"
#include "health/ProductHealth.h"
#include "services/output/TranscriptWriter.h"
#include "services/view/transcribe/SubscribedChannelsModel.h"
#include "platform/AudioInputDevices.h"
#include "platform/pulse/PulseMicrophoneSource.h"
#include "services/media/CausedFailureOf.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/YtDlpProvisioner.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/parakeet/ParakeetEngine.h"

#include <QUrl>

#include <memory>

namespace qm {

namespace {

// The window holds the selection; the view model shows it and reports the
// user's choices back. Both setters ignore an unchanged value, so the two
// connections never loop.
void followWindowSelection(SettingsViewModel& settings, MainWindowModel& window)
{
    settings.setSelection(window.navigation()->settingsInitialSection());
    QObject::connect(window.navigation(), &WindowNavigation::settingsInitialSectionChanged, &settings,
                     [&settings, &window] { settings.setSelection(window.navigation()->settingsInitialSection()); });
    QObject::connect(&settings, &SettingsViewModel::selectionChanged, &window,
                     [&settings, &window] { window.navigation()->setSettingsInitialSection(settings.selection()); });
    QObject::connect(&window, &MainWindowModel::settingsPlaceRequested, &settings, &SettingsViewModel::requestPlace);
}

// The General pane over the window's settings, setup controller and library,
// and the application's login item. The pane's helpers live with its model.
void registerGeneralPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    panes.registerPane(
        SettingsSection::general,
        {[&window](QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             const ApplicationPackage& package = requiredCollaborator(env.package, "GeneralPane", "application package");
             auto launch = std::make_shared<DesktopLaunchAtLogin>(std::make_shared<XdgAutostartLoginItem>(
                 XdgAutostartLoginItem::forApplication(package.bundleIdentifier())));
             std::shared_ptr<LibraryDictations> dictations;
             if (env.history)
                 dictations = std::make_shared<LibraryDictations>(*env.history);
             GeneralPaneModel::Context context;
             context.settings = env.settings;
             context.adaptive = env.adaptiveController;
             context.launchAtLogin = launch.get();
             context.dictations = dictations.get();
             context.phoneLink = env.phoneLink.get();
             auto* model = new GeneralPaneModel(context, parent);
             // The helpers live as long as the model: the connection holds them.
             QObject::connect(model, &QObject::destroyed, [launch, dictations] {});
             return model;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/GeneralPane.qml"))});
}

// The Dictation pane over the window's dictation controller; its microphones
// are read from the sound server on a worker.
void registerDictationPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    panes.registerPane(
        SettingsSection::dictation,
        {[&window](QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             WorkPool& work = requiredCollaborator(env.work, "DictationPane", "work");
             return new DictationPaneModel(work, *env.settings, env.dictation.get(), [] {
                 PulseMicrophoneSource source;
                 return MicrophonePickerModel::Listing{AudioInputDevices::all(source),
                                                       AudioInputDevices::defaultInput(source)};
             }, parent, env.adaptiveSetup);
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/DictationPane.qml"))});
}

// The link helper's row: the pinned helper's version, and its installation
// and verification, which fail with the reason the row names where it knows it.
LinkHelperSettingsModel::Helper linkHelper()
{
    return {&YtDlpProvisioner::cachedVersion, &YtDlpProvisioner::installedVersion,
            []() -> std::optional<CausedFailure> {
                try {
                    MediaDownloader::ensureHelperInstalled({}, {});
                    return std::nullopt;
                } catch (...) {
                    return causedFailureOf(std::current_exception());
                }
            }};
}

// The local technical record's count and its sheet, and the diagnostics
// report in the help window.
TechnicalRecordSettingsModel::Record technicalRecord(const MainWindowEnvironment& env)
{
    TechnicalRecordSettingsModel::Record record;
    if (std::shared_ptr<TechnicalRecordControl> shown = env.technicalRecord) {
        record.count = [shown] { return static_cast<int>(shown->state().events.size()); };
        record.observeCount = [shown](QObject* context, std::function<void()> changed) {
            QObject::connect(shown.get(), &TechnicalRecordControl::changed, context, std::move(changed));
        };
    }
    if (std::shared_ptr<HelpWindowControl> help = env.helpWindow)
        record.reportProblem = [help] { help->openDiagnostics(QStringLiteral("settings")); };
    record.shown = env.technicalRecord;
    return record;
}

// The Transcription pane over the window's transcription service, the fast
// engine, the link helper, the technical record and speaker detection.
void registerTranscriptionPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    setSettingsSectionAvailable(settingsSectionRawValue(SettingsSection::transcription));
    panes.registerPane(
        SettingsSection::transcription,
        {[&window](QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             TranscriptionPaneModel::Context context;
             context.settings = env.settings;
             context.work = env.work;
             context.transcription = env.transcription;
             if (std::shared_ptr<TranscriptionControl> transcriber = env.transcriber)
                 context.loadModel = [transcriber](const QString& name) { transcriber->loadModel(name, true, true); };
             // The engine logs a failed install itself.
             if (ParakeetEngine* fastSpeech = env.fastSpeech)
                 context.installFastEngine = [fastSpeech] { fastSpeech->ensureLoaded(true); };
             context.mirrorsAvailable = &RegionalModelCatalog::mirrorsAvailable;
             context.helper = linkHelper();
             context.record = technicalRecord(env);
             if (DiarizationService* diarization = env.diarization)
                 context.speakers = std::make_shared<LiveSpeakerDetection>(*diarization);
             context.setup = env.adaptiveSetup;
             return new TranscriptionPaneModel(std::move(context), parent);
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/TranscriptionPane.qml"))});
}

// The Automation pane over the window's settings and tracked sources, with
// the channel subscriptions where both of their objects are there.
void registerAutomationPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    panes.registerPane(
        SettingsSection::automation,
        {[&window](QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             AutomationPaneModel::Context context;
             context.settings = env.settings;
             context.work = env.work;
             context.sources = env.sources;
             if (env.channelSubscriptions && env.channelBatch)
                 context.channels = new SubscribedChannelsModel(env.channelSubscriptions, *env.channelBatch);
             auto* model = new AutomationPaneModel(context, parent);
             if (context.channels)
                 context.channels->setParent(model);
             return model;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/AutomationPane.qml"))});
}

// The About pane over the package's version, the update service and the
// readable transcripts' folder.
void registerAboutPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    panes.registerPane(
        SettingsSection::about,
        {[&window](QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             AboutPaneModel::Context context;
             context.package = env.package; // none: the pane shows no version
             context.setup = env.adaptiveSetup;
             if (env.transcriptWriter) {
                 std::shared_ptr<TranscriptWriter> writer = env.transcriptWriter;
                 context.historyFolder = writer->root();
                 context.showHistoryFolder = [writer] { writer->openHistoryFolder(); };
             }
             UpdaterServiceChecker* updates = nullptr;
             if (env.updater) {
                 updates = new UpdaterServiceChecker(*env.updater);
                 context.updates = updates;
             }
             auto* model = new AboutPaneModel(context, parent);
             if (updates)
                 updates->setParent(model);
             return model;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/AboutPane.qml"))});
}

// The Help & Feedback pane over the window's help window and product health;
// without product health there are no consents to switch.
void registerSupportPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    ProductHealth* health = window.environment().health;
    if (!health)
        return;
    panes.registerPane(
        SettingsSection::support,
        {[&window, health](QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             SupportPaneModel::Context context;
             context.health = health;
             if (env.helpWindow && env.helpWindow->isPartOfBuild())
                 context.helpWindow = env.helpWindow.get();
             context.privacyPolicy = HealthConfiguration::bundled().privacyPolicy;
             context.hasReportServer = !HealthConfiguration::bundled().feedbackEndpoint.isEmpty();
             return new SupportPaneModel(context, parent);
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/SupportPane.qml"))});
}

} // namespace

void registerSettingsSection(MainWindowModel& window)
{
    // The settings' QML types, for whichever engine shows the window.
    SettingsViewModule::registerTypes();
    // The panes are made when the settings first show, long after the wiring:
    // what a pane cannot work without is asked for now, so a window wired
    // without it fails here, by name.
    window.environment().requiredTranslationJobs();
    // Every pane the settings show is registered here: links elsewhere to a
    // pane become visible only once it exists.
    window.sections()->registerSection(
        QuillmarshNav::settings,
        {[](MainWindowModel& owner, QObject* parent) -> QObject* {
             auto* settings = new SettingsViewModel(parent);
             // Without the settings store the General pane has nothing to show.
             if (owner.environment().settings) {
                 registerGeneralPane(settings->panes(), owner);
                 registerDictationPane(settings->panes(), owner);
                 registerTranscriptionPane(settings->panes(), owner);
                 registerAutomationPane(settings->panes(), owner);
                 registerListenPane(settings->panes(), owner);
                 registerHotkeysPane(settings->panes(), owner);
             }
             registerAboutPane(settings->panes(), owner);
             registerSupportPane(settings->panes(), owner);
             registerModelsPane(settings->panes(), owner);
             registerTranslationPane(settings->panes(), owner);
             followWindowSelection(*settings, owner);
             return settings;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/SettingsView.qml"))});
}

} // namespace qm
