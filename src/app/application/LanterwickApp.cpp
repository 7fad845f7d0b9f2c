// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/LanterwickApp.h"

#include "app/application/AppObjects.h"
#include "app/application/MainWindowWiring.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/desktop/DesktopShell.h"
#include "app/desktop/LinuxDictationPermissions.h"
#include "platform/AudioInputDevices.h"
#include "platform/pulse/PulseMicrophoneSource.h"
#include "app/sections/DialogDubbingFileChooser.h"
#include "app/sections/ProcessRelaunch.h"
#include "app/sections/ResearchWorkspaceSection.h"
#include "app/view/onboarding/OnboardingModel.h"
#include "app/tray/MenuBarController.h"
#include "app/activation/RuntimeActivationSteps.h"
#include "assistant/AssistantWiring.h"
#include "assistant/askbar/AskBarMediaPause.h"
#include "assistant/askbar/AskBarWiring.h"
#include "assistant/askbar/answer/AskBarViewModel.h"
#include "assistant/askbar/answer/ServiceAskBarSurroundings.h"
#include "assistant/agent/AssistantAgentWiring.h"
#include "assistant/chat/AssistantChatWiring.h"
#include "assistant/inventory/LiveModelInventory.h"
#include "assistant/tools/AssistantToolServicesBinding.h"
#include "app/sections/DialogAnswerSaveDialog.h"
#include "assistant/research/AssistantResearchWiring.h"
#include "core/settings/AppSettings.h"
#include "core/TestHost.h"
#include "app/tray/TrayStatusItem.h"
#include "app/updates/UpdaterService.h"
#include "app/activation/UserRuntimeActivationGate.h"
#include "app/desktop/WindowChrome.h"
#include "app/view/AppViewModule.h"
#include "app/view/MainWindowViewModel.h"
#include "core/ApplicationPackage.h"
#include "core/MenuBarNotifications.h"
#include "app/view/RootViewModel.h"
#include "base/MainThread.h"
#include "base/RequiredCollaborator.h"
#include "core/CoreWiring.h"
#include "core/settings/SettingsKeys.h"
#include "core/Localization.h"
#include "core/localization/LocalizationTranslator.h"
#include "core/QuillmarshLog.h"
#include "platform/UserDefaults.h"
#include "health/HealthWiring.h"
#include "health/view/HealthViewModule.h"
#include "library/LibraryWiring.h"
#include "library/view/LibraryViewWiring.h"
#include "link/LinkWiring.h"
#include "llm/LlmWiring.h"
#include "llm/view/MeetingBriefSheetWiring.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "models/ModelsWiring.h"
#include "documents/DocumentsWiring.h"
#include "research/ResearchWiring.h"
#include "resources/ResourcesWiring.h"
#include "services/adaptive/AdaptiveSetupWiring.h"
#include "models/ModelDownloadCenter.h"
#include "services/wiring/ServicesWiring.h"
#include "services/listen/ListeningSessionController.h"
#include "services/listen/PositionLocator.h"
#include "services/dictation/DictationController.h"
#include "services/transcription/FeedbackErrorCodeOf.h"
#include "services/transcription/TranscriptionService.h"
#include "services/view/dictation/DictationWindows.h"
#include "services/view/dictation/LiveCaptionBar.h"
#include "services/listen/LiveCaptionsController.h"
#include "services/view/ServicesViewModule.h"
#include "services/media/MediaExtensions.h"
#include "services/media/VideoDownloadController.h"
#include "base/Clock.h"
#include "speech/SpeechWiring.h"
#include "speech/view/DubbingSheetModel.h"
#include "speech/voice/SpeechVoiceControl.h"
#include "translation/TranslationWiring.h"
#include "ui/Appearance.h"
#include "ui/QtToolkitTranslation.h"
#include "ui/SettingsWatch.h"

#include <QApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSystemTrayIcon>
#include <QWindow>

namespace qm {

namespace {

const QString onboardingDoneKey = SettingsKeys::onboardingDone.name();

bool hasWidgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool hasVisibleWindow()
{
    const auto windows = QGuiApplication::topLevelWindows();
    return std::ranges::any_of(windows, [](QWindow* w) { return w->isVisible() && isOrdinaryAppWindow(w); });
}

// The inventory of this computer's models over the areas' live objects and
// the settings. Main thread.
std::shared_ptr<LiveModelInventory> makeModelInventory(const AppObjects& objects, const LlmModule& llm,
                                                       const SpeechModule& speech, const ServicesModule& services)
{
    LiveModelInventory::Sources sources;
    sources.adaptiveSetup = objects.adaptiveSetupController();
    sources.engine = &llm.engine;
    sources.speechServer = &speech.speechServer();
    sources.voice = &speech.supertonic;
    sources.streamingEngine = &speech.nemotron;
    sources.transcription = &services.transcription.status();
    return std::make_shared<LiveModelInventory>(sources, UserDefaults::standard());
}

} // namespace

// The main window's view model, bound to the application's menu commands.
static MainWindowViewModel* makeWindowModel(LanterwickApp& app, QObject* owner)
{
    auto* model = new MainWindowViewModel({LanterwickApp::defaultWidth, LanterwickApp::defaultHeight,
                                           LanterwickApp::minimumWidth, LanterwickApp::minimumHeight},
                                          owner);
    model->setCanCheckForUpdates(app.canCheckForUpdates());
    model->setCanShowHelpAndFeedback(app.canShowHelpAndFeedback());
    QObject::connect(&app, &LanterwickApp::canCheckForUpdatesChanged, model,
                     [&app, model] { model->setCanCheckForUpdates(app.canCheckForUpdates()); });
    QObject::connect(model, &MainWindowViewModel::checkForUpdatesRequested, &app, &LanterwickApp::checkForUpdates);
    QObject::connect(model, &MainWindowViewModel::helpAndFeedbackRequested, &app, &LanterwickApp::showHelpAndFeedback);
    QObject::connect(model, &MainWindowViewModel::quitRequested, &app, &LanterwickApp::quit);
    return model;
}

LanterwickApp::LanterwickApp(QObject* parent) : LanterwickApp(Options{}, parent) {}

LanterwickApp::LanterwickApp(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_defaults(m_options.defaults ? *m_options.defaults : UserDefaults::standard())
{
    m_isTestHost = m_options.forceTestHost || isRunningUnderTests();
    // Qt's translation path (the views' qsTr texts) reads the localization
    // table from the start, before any window or menu exists.
    LocalizationTranslator::installOnApplication();
    // Qt's own dialogs (the file dialog) in the same language.
    QtToolkitTranslation::installOnApplication();
    QuillmarshLog::app.info(QStringLiteral("Quillmarsh %1 starting").arg(QCoreApplication::applicationVersion()));
    wireAreas();
    sweepLeftovers();
    if (!m_options.shell)
        m_ownShell = std::make_unique<DesktopShell>();
    m_shell = m_options.shell ? m_options.shell : m_ownShell.get();

    // The objects that live as long as the process.
    m_runtimeActivation = std::make_unique<UserRuntimeActivationGate>();
    if (m_options.adaptiveSetup)
        m_context.adaptiveSetup = m_options.adaptiveSetup;
    m_adaptiveSetup = m_context.adaptiveSetup;
    m_adaptiveSetupPhase = m_adaptiveSetup->state().phase;
    AdaptiveSetupController* controller = m_objects->adaptiveSetupController();
    m_updater = m_options.updater ? m_options.updater : &m_objects->updater();
    readOnboardingDone();
    m_appDelegate = std::make_unique<AppDelegate>(m_context, *m_shell);
    m_steps = std::make_unique<RuntimeActivationSteps>(m_context, static_cast<ActivationHost&>(*this), m_defaults,
                                                       m_objects->package().info());
    m_rootViewModel = std::make_unique<RootViewModel>(m_adaptiveSetup.get(), m_runtimeActivation.get(), m_isTestHost);
    m_rootViewModel->setOnboardingDone(m_onboardingDone);
    if (controller && !m_options.defaults)
        makeOnboarding(controller);

    // The settings store runs its migrations when first used, before anything reads it.
    if (!m_options.defaults)
        m_objects->settings();

    // Model downloads choose their own mirrors; an inherited hub endpoint would
    // silently redirect them.
    qunsetenv("HF_ENDPOINT");
    if (!m_isTestHost)
        m_context.crashReporting->install();

    // The root view model follows the interface language by itself. Queued, so
    // finishing onboarding takes effect after the writer's call returns.
    connect(new SettingsWatch(m_defaults, {onboardingDoneKey}, this), &SettingsWatch::changed, this,
            &LanterwickApp::readOnboardingDone, Qt::QueuedConnection);
    connect(m_adaptiveSetup.get(), &AdaptiveSetupControl::changed, this, &LanterwickApp::adaptiveSetupChanged);
    connect(m_rootViewModel.get(), &RootViewModel::continueStartingRequested, this,
            [this] { activateRuntimeIfReady(); });
    connect(m_rootViewModel.get(), &RootViewModel::appeared, this, &LanterwickApp::launchTask);
    connect(m_rootViewModel.get(), &RootViewModel::disappeared, this, &LanterwickApp::rootViewDisappeared);
    connect(m_updater, &UpdaterService::canCheckForUpdatesChanged, this, &LanterwickApp::canCheckForUpdatesChanged);

    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::focusWindowChanged, m_appDelegate.get(), &AppDelegate::onWindowOpened);
        connect(gui, &QCoreApplication::aboutToQuit, m_appDelegate.get(), &AppDelegate::applicationWillTerminate);
        // Closing the last window keeps the process (the tray item stays). A
        // desktop without a tray would leave no way back to the application,
        // so there closing the last window quits through the quit sequence.
        QGuiApplication::setQuitOnLastWindowClosed(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
        connect(gui, &QGuiApplication::lastWindowClosed, this, [this] {
            if (hasWidgetApplication() && !QSystemTrayIcon::isSystemTrayAvailable())
                m_appDelegate->requestQuit();
        });
    }
}

LanterwickApp::~LanterwickApp()
{
    if (m_launchStop)
        m_launchStop->request_stop();
    m_engine.reset();
    // The process-wide settings store holds the features' roles (the Ask bar
    // with its window among them); they go now, while the application that
    // made their windows still runs, not among the static objects at exit.
    AppSettings::setSharedRoles(AppContext().settingsRoles());
}

const AssistantToolServices& LanterwickApp::assistantToolServices() const
{
    return m_assistantTools->services();
}

void LanterwickApp::wireAreas()
{
    // The settings store runs its migrations when it is first made, and one of
    // them asks the voice role: it is in the context before the core area
    // hands the roles over.
    m_context.voice = std::make_shared<SpeechVoiceControl>();
    // Lower areas first: a higher area may build on what a lower one put in.
    wireCore(m_context);
    const ResourcesModule resources = wireResources(m_context);
    const ModelsModule models = wireModels(m_context);
    const LibraryModule library = wireLibrary(m_context);
    LibraryEditingState& libraryEditing = wireLibraryView(m_context);
    const SpeechModule speech = wireSpeech(m_context);
    const ServicesModule services = wireServices(m_context, resources, models, library, speech);
    const HealthModule health = wireHealth(m_context, models, services);
    // The dubbing sheet knows audio and video files by the services' extension lists.
    DubbingSheetModel::setMediaExtensionTest(
        [](const QString& extension) { return audioFileExtensions().contains(extension) || videoFileExtensions().contains(extension); });
    const LlmModule llm = wireLlm(m_context, resources, models, library, m_options.languageModel);
    setAdaptiveSetupLanguageModel(m_context.languageModel);
    wireMeetingBriefSheet(llm.meetingAssistant, m_context.readAloud.get(), UserDefaults::standard());
    const DocumentsModule documents = wireDocuments(resources);
    const TranslationModule translation = wireTranslation(m_context, llm, documents);
    const ResearchModule research = wireResearch(m_context, feedbackErrorCode);
    const LinkModule link = wireLink(m_context, llm.engine);
    // A test that hands the application its own defaults never starts the
    // settings store: its tools read no keys.
    std::function<const AppSettings&()> settings;
    if (!m_options.defaults)
        settings = [this]() -> const AppSettings& { return m_objects->settings(); };
    const AssistantModule assistant =
        wireAssistant(m_context, {research, services, library, llm, models, documents, VideoDownloadController::shared(),
                                  m_defaults, Clock::system(), std::move(settings)});
    m_assistantTools = &assistant.tools;
    wireAskBarWithItsQuestion(llm, services);
    m_objects = std::make_unique<AppObjects>(models);
    // Set up by the services' wiring above, with the adaptive setup it reads.
    std::shared_ptr<LiveModelInventory> inventory = makeModelInventory(*m_objects, llm, speech, services);
    wireAssistantChat(m_context, assistant, llm.quickAnswers.generate, std::make_shared<DialogAnswerSaveDialog>(Appearance::shared()), feedbackErrorCode,
                      &library.search, inventory.get());
    wireAssistantAgent(m_context, assistant);
    wireAssistantResearch(m_context);
    wireDictationShell(services);
    m_modules.emplace(AppModules{resources, models, library, libraryEditing, speech, services, health, llm, translation,
                                 research, assistant, link, std::move(inventory)});
    // Dubbing chooses its file in the application's dialog, in the window's appearance.
    DubbingSheetModel::setMediaFileChooser(dubbingFileChooser(m_objects->appearance()));
}

// The Ask panel asks the built-in engine about what plays, is tracked or is
// being read; its surroundings read the paused media through the Ask bar's
// role, which the wiring below fills.
void LanterwickApp::wireAskBarWithItsQuestion(const LlmModule& llm, const ServicesModule& services)
{
    auto* surroundings = new ServiceAskBarSurroundings(
        {services.listening.get(), &sharedSourceLibrary(),
         &PositionLocator::shared(), m_context.readAloud.get(), &ModelDownloadCenter::shared(),
         [this] { return m_context.askBar && m_context.askBar->pausedMedia(); }},
        this);
    auto question = std::make_shared<AskBarViewModel>(AskBarViewModel::Dependencies{
        surroundings, &UserDefaults::standard(), AskBarViewModel::builtinAsker(llm.quickAnswers), &m_askBarWork});
    const AskBarModule askBar = wireAskBar(m_context, question, &bringMainWindowToFront);
    askBar.media->changed = [surroundings = QPointer(surroundings)] {
        if (surroundings)
            surroundings->pausedMediaChanged();
    };
}

void LanterwickApp::wireDictationShell(const ServicesModule& services)
{
    // The relaunch and the floating windows belong to the application: the
    // controller below them reaches both through hooks.
    // The caption bar belongs here too, whether or not dictation is built.
    LiveCaptionsController& captions =
        requiredCollaborator(services.liveCaptions.get(), "The application", "live captions controller");
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        LiveCaptionBar::install(captions);
    DictationController* dictation =
        &requiredCollaborator(services.dictation.get(), "The application", "dictation controller");
    auto relaunch = std::make_shared<ProcessRelaunch>();
    dictation->setRelaunch([relaunch] { relaunch->relaunch(); });
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        DictationWindows::install(*dictation);
}

namespace {

// The first run's microphone line: the sound server must run and offer a
// microphone, since no grant is asked on this desktop.
MicrophoneReach probeMicrophone()
{
    PulseMicrophoneSource source;
    if (!source.reachesServer())
        return MicrophoneReach::soundServerUnreachable;
    return AudioInputDevices::all(source).isEmpty() ? MicrophoneReach::noMicrophone : MicrophoneReach::available;
}

} // namespace

void LanterwickApp::makeOnboarding(AdaptiveSetupController* controller)
{
    // Over the dictation controller where it is part of the build, so every
    // place that tells what dictation needs says the same.
    DictationControl* dictation = m_context.dictation->isPartOfBuild() ? m_context.dictation.get() : nullptr;
    m_permissions = std::make_unique<LinuxDictationPermissions>(
        m_objects->viewWork(), std::make_shared<ProcessRelaunch>(), LinuxDictationPermissions::AccessibilityReader{},
        dictation, &probeMicrophone);
    OnboardingContext context;
    context.settings = &m_objects->settings();
    context.adaptive = controller;
    context.permissions = m_permissions.get();
    context.helpWindow = m_context.helpWindow.get();
    context.trayAvailable = [] { return hasWidgetApplication() && QSystemTrayIcon::isSystemTrayAvailable(); };
    m_onboarding = std::make_unique<OnboardingModel>(context);
    m_rootViewModel->setOnboarding(m_onboarding.get());
}

// What killed runs left in the temporary folder goes at every start, before
// first-run setup is complete too (the activation's sweep, once setup is
// done, runs on its own), so a process killed during setup, as a helper
// install may be, leaves nothing for long. Folders that a live process holds (another instance's
// install) stay. Off the main thread: it walks the disk.
void LanterwickApp::sweepLeftovers()
{
    m_startSweep.start([sweeper = m_context.temporaryFiles](std::stop_token) {
        const int removed = sweeper->sweep(0.0);
        if (removed > 0)
            QuillmarshLog::app.info(QStringLiteral("Started — swept %1 orphan temp files.").arg(removed));
    });
}

void LanterwickApp::adaptiveSetupChanged()
{
    const AdaptiveSetupControl::Phase phase = m_adaptiveSetup->state().phase;
    const bool becameInstalled = phase == AdaptiveSetupControl::Phase::installed && m_adaptiveSetupPhase != phase;
    m_adaptiveSetupPhase = phase;
    if (becameInstalled && m_onboardingDone)
        activateRuntimeIfReady();
}

void LanterwickApp::activateUpdater()
{
    m_updater->activate();
}

bool LanterwickApp::hasMenuBar() const
{
    return m_appDelegate->menuBar() != nullptr;
}

void LanterwickApp::installMenuBar()
{
    auto controller = std::make_unique<MenuBarController>(m_context, *m_shell, m_defaults, MenuBarNotifications::shared());
    connect(controller.get(), &MenuBarController::quitRequested, m_appDelegate.get(), &AppDelegate::requestQuit);
    auto makeItem = m_options.makeStatusItem;
    if (!makeItem) {
        makeItem = [delegate = QPointer<AppDelegate>(m_appDelegate.get())](MenuBarController* menuBar)
            -> std::unique_ptr<MenuBarStatusItem> {
            // The tray needs the widget application; without one there is no item to draw.
            if (!hasWidgetApplication())
                return nullptr;
            // A click on the icon is this desktop's way of reopening the application.
            return std::make_unique<TrayStatusItem>(menuBar, [delegate] {
                if (!delegate)
                    return;
                const bool visible = hasVisibleWindow();
                delegate->applicationShouldHandleReopen(visible);
                if (visible)
                    bringMainWindowToFront();
            });
        };
    }
    controller->setUp(makeItem(controller.get()));
    m_appDelegate->setMenuBar(std::move(controller));
}

void LanterwickApp::readOnboardingDone()
{
    const bool done = SettingsKeys::onboardingDone.read(m_defaults);
    if (done == m_onboardingDone)
        return;
    m_onboardingDone = done;
    if (m_rootViewModel)
        m_rootViewModel->setOnboardingDone(done);
    if (done && m_steps)
        activateRuntimeIfReady();
}

bool LanterwickApp::needsSetup() const
{
    const AdaptiveSetupControl::State setup = m_adaptiveSetup->state();
    // As the root view decides: a role chosen later whose model is missing
    // leaves the first run done.
    return !m_onboardingDone || !setup.hasVerifiedInventory || setup.isProfileSetupRequired;
}

void LanterwickApp::activateRuntimeIfReady(std::stop_token token)
{
    if (needsSetup())
        return;
    m_runtimeActivation->activate(m_onboardingDone, m_steps->performer(), std::move(token));
}

void LanterwickApp::launchTask()
{
    if (m_launchStop)
        m_launchStop->request_stop();
    m_launchStop = std::make_unique<std::stop_source>();
    const std::stop_token token = m_launchStop->get_token();

    m_context.assistantTools->bindServices();
    if (m_isTestHost) {
        QuillmarshLog::app.info(QStringLiteral("Test host launch — skipping heavy app startup."));
        return;
    }
    m_context.productHealth->start();
    const AdaptiveSetupControl::State setup = m_adaptiveSetup->state();
    if (m_onboardingDone && !setup.hasVerifiedInventory && setup.phase == AdaptiveSetupControl::Phase::idle) {
        QPointer<LanterwickApp> self(this);
        m_adaptiveSetup->scanInstalledComponents([self, token] {
            // From the event loop, even when the scan ended at once: the window
            // reports appearing twice while it loads, and the second launch
            // stops this one before it starts a run of its own.
            postToMainThread([self, token] {
                if (self && !token.stop_requested())
                    self->activateRuntimeIfReady(token);
            });
        });
        return;
    }
    activateRuntimeIfReady(token);
}

void LanterwickApp::rootViewDisappeared()
{
    // The launch task ends with the root view; a run it started stops at its
    // next check, and the next trigger resumes the missing steps.
    if (m_launchStop)
        m_launchStop->request_stop();
}

bool LanterwickApp::canCheckForUpdates() const
{
    return m_updater->canCheckForUpdates();
}

void LanterwickApp::checkForUpdates()
{
    if (m_updater->canCheckForUpdates())
        m_updater->checkForUpdates();
}

bool LanterwickApp::canShowHelpAndFeedback() const
{
    return m_context.helpWindow && m_context.helpWindow->isPartOfBuild();
}

void LanterwickApp::showHelpAndFeedback()
{
    m_context.helpWindow->open(FeedbackContext::general);
}

void LanterwickApp::quit()
{
    m_appDelegate->requestQuit();
}

void LanterwickApp::quitForSession()
{
    m_appDelegate->requestSessionQuit();
}

bool LanterwickApp::showMainWindow()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    AppViewModule::prepareEngine(*m_engine);
    // The services' views and the capture controller they bind to.
    ServicesViewModule::registerTypes();
    // Product health's sheets (the beta notice).
    HealthViewModule::registerTypes();
    // The window's own view model lives as long as the engine that shows it.
    MainWindowViewModel* windowModel = makeWindowModel(*this, m_engine.get());
    wireResearchWorkspace(*windowModel, m_context, m_modules->research.store, m_objects->appearance());
    // The main screen's shared state, over the process-wide controllers and the roles.
    MainWindowModel* mainModel = wireMainWindow(m_context, *m_modules, *m_objects, m_adaptiveSetup, m_engine.get(),
                                                m_objects->appearance(), m_updater);
    m_engine->setInitialProperties({
        {QStringLiteral("rootModel"), QVariant::fromValue(m_rootViewModel.get())},
        {QStringLiteral("windowModel"), QVariant::fromValue(windowModel)},
        {QStringLiteral("mainModel"), QVariant::fromValue(mainModel)},
    });
    m_engine->load(AppViewModule::mainWindowUrl());
    return !m_engine->rootObjects().isEmpty();
}

} // namespace qm
