// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/LanterwickApp.h"

#include "AppTestSupport.h"
#include "app/tray/MenuBarStatusItem.h"
#include "app/view/RootViewModel.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionPlaceholderModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "app/updates/UpdaterService.h"
#include "app/activation/UserRuntimeActivationGate.h"
#include "app/desktop/WindowChrome.h"
#include "base/WorkPool.h"
#include "core/AppFolders.h"
#include "core/roles/NullAdaptiveSetupControl.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "app/desktop/DesktopShell.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/AgentHarness.h"
#include "assistant/repository/AssistantRepository.h"
#include "core/roles/AssistantChatControl.h"
#include "core/roles/AssistantModelInventory.h"
#include "core/AppFolders.h"
#include "core/OwnedTemporaryFolder.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/FakeHelper.h"
#include "services/sources/ChannelBatchController.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"
#include "support/fakes/FakeCrashReporting.h"
#include "support/fakes/FakeResourcePressureMonitoring.h"
#include "support/fakes/FakeRoles.h"
#include "support/EventLoop.h"
#include "services/view/transcribe/ActivityCenterModel.h"
#include "services/view/transcribe/HomeStatusStripModel.h"
#include "services/view/transcribe/SubtitlesPaneModel.h"
#include "app/view/mainwindow/DetailColumnModel.h"
#include "translation/TranslationJobFixture.h"
#include "llm/ScriptedLlmRuntime.h"
#include "models/LanguageModelPacks.h"
#include "core/roles/AssistantToolsControl.h"
#include "core/roles/FastSpeechControl.h"
#include "research/store/ResearchSourceIntake.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchWorkspaceViewModel.h"
#include "research/view/ResearchWorkspaceWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QQmlContext>
#include <QQmlExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace qm {
namespace {

using State = UserRuntimeActivationGate::State;

struct CountingStatusItem : MenuBarStatusItem {
    int* updates;
    explicit CountingStatusItem(int* counter) : updates(counter) {}
    void setAppearance(const MenuBarController::Appearance&) override { ++*updates; }
};

// This desktop's shell, except that ending the event loop is only counted.
struct CountingShell : DesktopShell {
    int* terminations;
    explicit CountingShell(int* counter) : terminations(counter) {}
    void terminate() override { ++*terminations; }
};

struct AppFixture {
    InMemoryUserDefaults defaults;
    // An unconfigured build: no update checker goes to the network in these tests.
    UpdaterService updater{UpdaterService::Dependencies{{}, &defaults, nullptr, nullptr, nullptr}};
    int statusItems = 0;
    int statusUpdates = 0;
    int terminations = 0;
    CountingShell shell{&terminations};

    LanterwickApp::Options options(bool testHost = false)
    {
        LanterwickApp::Options o;
        o.defaults = &defaults;
        o.forceTestHost = testHost;
        o.updater = &updater;
        o.makeStatusItem = [this](MenuBarController*) {
            ++statusItems;
            return std::make_unique<CountingStatusItem>(&statusUpdates);
        };
        o.shell = &shell;
        // These tests start a computer whose setup has nothing to verify.
        o.adaptiveSetup = std::make_shared<NullAdaptiveSetupControl>();
        return o;
    }

    // The same with an adaptive setup whose state and scans the test drives.
    LanterwickApp::Options options(std::shared_ptr<AdaptiveSetupControl> setup)
    {
        LanterwickApp::Options o = options();
        o.adaptiveSetup = std::move(setup);
        return o;
    }
};

// Keeps the machine's real pressure monitor out of these tests: its signals and
// samples outlive the test's application object.
void withoutPressureMonitor(LanterwickApp& app)
{
    app.context().pressureMonitor = std::make_shared<test::FakeResourcePressureMonitoring>();
}

QWindow* mainWindow(const LanterwickApp& app)
{
    return qobject_cast<QWindow*>(app.engine()->rootObjects().value(0));
}

// The application on a fresh home with the adaptive setup of this build: the
// launch scans this computer, and with no installed profile setup is needed.
TEST(LanterwickApp, OnAFreshHomeTheLaunchScanFindsSetupNeeded)
{
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp::Options options = fixture.options();
    options.adaptiveSetup = nullptr;
    LanterwickApp app(options);
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.context().adaptiveSetup->isPartOfBuild());
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(QM_PUMP_UNTIL(app.adaptiveSetup().state().phase == AdaptiveSetupControl::Phase::ready));
    EXPECT_TRUE(app.adaptiveSetup().state().hasVerifiedInventory);
    EXPECT_TRUE(app.adaptiveSetup().state().isSetupRequired);
    EXPECT_TRUE(app.needsSetup());
    EXPECT_NE(app.runtimeActivation().state(), State::active);
}

// Before first-run setup is complete (so before the activation's steps), a
// start sweeps what a killed run left in the temporary folder, and leaves
// what a live process holds.
TEST(LanterwickApp, BeforeSetupIsCompleteTheStartSweepsWhatKilledRunsLeft)
{
    const QDir temporary(appTemporaryFolder());
    ASSERT_TRUE(temporary.mkpath(QStringLiteral("yt-dlp-killed/tmp")));
    QFile owner(temporary.filePath(QStringLiteral("yt-dlp-killed/") + QString::fromLatin1(OwnedTemporaryFolder::ownerFileName)));
    ASSERT_TRUE(owner.open(QIODevice::WriteOnly));
    owner.close();
    QFile recording(temporary.filePath(QStringLiteral("quillmarsh-live-a1B2c3.wav")));
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.close();
    const OwnedTemporaryFolder live(QStringLiteral("yt-dlp-"));

    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    EXPECT_TRUE(QM_PUMP_UNTIL(!temporary.exists(QStringLiteral("yt-dlp-killed"))
                              && !recording.exists()));
    EXPECT_TRUE(QFileInfo::exists(live.path()));
    EXPECT_NE(app.runtimeActivation().state(), State::active);
}

TEST(LanterwickApp, ActivatesOnceSetupIsCompleteAndClosingTheWindowKeepsTheProcessAndTrayItem)
{
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(QM_PUMP_UNTIL(app.runtimeActivation().state() == State::active));
    EXPECT_EQ(app.rootViewModel().screenName(), QStringLiteral("main"));
    EXPECT_EQ(fixture.updater.activationState(), UpdaterService::ActivationState::active);
    ASSERT_NE(app.appDelegate().menuBar(), nullptr);
    EXPECT_EQ(fixture.statusItems, 1);

    QWindow* window = mainWindow(app);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(registeredMainWindow() == window));
    // Opened at its default size, then fitted into the (small) offscreen screen.
    const QRect visible = window->screen()->availableGeometry();
    EXPECT_EQ(window->width(), std::clamp(visible.width(), LanterwickApp::minimumWidth, LanterwickApp::defaultWidth));
    EXPECT_EQ(window->minimumSize(), QSize(LanterwickApp::minimumWidth, LanterwickApp::minimumHeight));

    window->close();
    test::drainMainThread();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(fixture.terminations, 0);
    ASSERT_NE(app.appDelegate().menuBar(), nullptr);
    EXPECT_EQ(fixture.statusItems, 1);

    // Reopening brings the same window back; the activation does not run again.
    app.appDelegate().applicationShouldHandleReopen(false);
    EXPECT_TRUE(window->isVisible());
    test::drainMainThread();
    EXPECT_EQ(app.runtimeActivation().state(), State::active);
    EXPECT_EQ(fixture.statusItems, 1);
}

TEST(LanterwickApp, StartingWithTodaysSubsystemsNamesEachMissingFeatureOnceAndCompletesNoSkippedStep)
{
    using Step = UserRuntimeActivationStep;
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(QM_PUMP_UNTIL(app.runtimeActivation().state() == State::active));
    test::drainMainThread();

    const std::vector<Step> skipped{};
    const std::vector<Step> completed{Step::sweepTemporaryFiles, Step::installCrashReporter, Step::activateUpdater,
                                      Step::startResourcePressureMonitor,
                                      Step::recordLaunchTelemetry, Step::attachDictation, Step::startDictation,
                                      Step::attachListening, Step::registerListeningHotkey, Step::registerAskHotkey,
                                      Step::attachLiveCaptions, Step::registerLiveCaptionsHotkey,
                                      Step::installFeatureMenu, Step::prepareSpeechAndBackgroundServices,
                                      Step::startBrowserWatcher, Step::applyVoicePreference,
                                      Step::prewarmFastSpeech};
    EXPECT_EQ(app.runtimeActivation().skippedSteps(), skipped);
    EXPECT_EQ(app.runtimeActivation().completedSteps(), completed);

    const QString log = test::logText();
    for (const Step step : skipped) {
        EXPECT_EQ(log.count(QStringLiteral("[app] Not part of this build: step %1 skipped").arg(rawValue(step))), 1)
            << rawValue(step).toStdString();
    }
    for (const char* feature : {"The adaptive model setup"}) {
        EXPECT_EQ(log.count(QStringLiteral("[app] Not part of this build: %1.").arg(QString::fromUtf8(feature))), 1)
            << feature;
    }
    EXPECT_EQ(log.count(u"[app] Not part of this build: The assistant's tools."_qs), 0);
}

// On a fresh home the start-up's speech-model step asks the transcription
// service for the selected model without permission to download it: the
// service offers the install (or, on a processor whisper.cpp cannot run on,
// refuses) and downloads nothing.
TEST(LanterwickApp, OnAFreshHomeTheSpeechModelStepOffersTheInstallAndDownloadsNothing)
{
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(QM_PUMP_UNTIL(app.runtimeActivation().state() == State::active));
    const TranscriptionService& service = TranscriptionService::shared();
    const QString expected = WhisperCppBackend().isAvailable()
                                 ? QStringLiteral("Ready to install the recommended speech model.")
                                 : QStringLiteral("This speech option is not available in this build. Choose a "
                                                  "recommended quality level in Settings.");
    ASSERT_TRUE(QM_PUMP_UNTIL(service.engineNote() == expected));
    EXPECT_FALSE(service.whisperReady());
    EXPECT_FALSE(service.isLoadingModel());
    // No pack folder; the installed-check's look for local copies leaves at
    // most its empty staging folder.
    const QDir models(TranscriptionService::modelsFolder());
    EXPECT_EQ(models.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(models.filePath(u".incoming"_qs)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

// The fast engine's role as the application wired it, saying when its prewarm
// has returned: the prewarm runs on a pool of the start-up steps' own, and
// nobody waits for it but a test.
class WatchedPrewarm final : public FastSpeechControl {
public:
    explicit WatchedPrewarm(std::shared_ptr<FastSpeechControl> wired) : m_wired(std::move(wired)) {}
    void prewarm() override
    {
        m_wired->prewarm();
        returned = true;
    }
    std::atomic<bool> returned = false;

private:
    std::shared_ptr<FastSpeechControl> m_wired;
};

TEST(LanterwickApp, WithTheFastEngineOnStartUpPrewarmsItWithoutALogLineWhenNoPackIsInstalled)
{
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    fixture.defaults.setBoolean(SettingsKeys::fastSpeechEngine.name(), true);
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    EXPECT_TRUE(app.context().fastSpeech->isPartOfBuild());
    const auto watched = std::make_shared<WatchedPrewarm>(app.context().fastSpeech);
    app.context().fastSpeech = watched;
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(QM_PUMP_UNTIL(app.runtimeActivation().state() == State::active));
    ASSERT_TRUE(QM_PUMP_UNTIL(watched->returned.load()));
    test::drainMainThread();

    const auto completed = app.runtimeActivation().completedSteps();
    EXPECT_NE(std::ranges::find(completed, UserRuntimeActivationStep::prewarmFastSpeech), completed.end());
    EXPECT_FALSE(ParakeetEngine::shared().isLoaded());
    const QString log = test::logText();
    EXPECT_FALSE(log.contains(QStringLiteral("Parakeet"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("fast speech engine"), Qt::CaseInsensitive)) << log.toStdString();
}

// The window's wiring hands its environment everything the sections and
// sheets it registers work with: each makes its own view model over the
// objects the areas made, where a missing one would be thrown as a wiring fault.
// The status lamps read the assistant's inventory of this computer's models:
// the language model is being checked until the launch scan ends, and then
// reads as missing on a fresh home.
TEST(LanterwickApp, TheLampsLanguageModelIsCheckedUntilTheScanEndsAndThenNotInstalled)
{
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp::Options options = fixture.options();
    options.adaptiveSetup = nullptr;
    LanterwickApp app(options);
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    auto* window = mainWindow(app)->property("mainModel").value<MainWindowModel*>();
    ASSERT_NE(window, nullptr);
    AssistantModelInventory& inventory = *window->environment().modelInventory;
    const auto languageModelState = [&] {
        for (const auto& line : inventory.roleLines()) {
            if (line.role == AdaptiveModelRole::languageModel)
                return line.state;
        }
        return QString();
    };
    EXPECT_EQ(languageModelState(), QStringLiteral("installation check in progress"));
    ASSERT_TRUE(QM_PUMP_UNTIL(app.adaptiveSetup().state().phase == AdaptiveSetupControl::Phase::ready));
    EXPECT_EQ(languageModelState(), QStringLiteral("not installed"));
    test::drainMainThread();
}

// Quitting while the launch scan runs ends as the application's own end
// does: the quit sequence ends the event loop, the pools' work (the scan's,
// the speech languages' read) stops and is waited for before the objects it
// reads go. What the scan had already handed the main thread may still land;
// nothing runs on. Under the sanitizers the objects' destruction at exit
// shows any job still running.
TEST(LanterwickApp, QuittingDuringTheLaunchScanStopsEveryJobBeforeTheEnd)
{
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp::Options options = fixture.options();
    options.adaptiveSetup = nullptr;
    {
        LanterwickApp app(options);
        withoutPressureMonitor(app);
        ASSERT_TRUE(app.showMainWindow());
        using Phase = AdaptiveSetupControl::Phase;
        ASSERT_TRUE(QM_PUMP_UNTIL(app.adaptiveSetup().state().phase != Phase::idle));
        ASSERT_EQ(app.adaptiveSetup().state().phase, Phase::scanning);
        app.quit();
        ASSERT_TRUE(QM_PUMP_UNTIL(fixture.terminations == 1));
        // What the desktop shell's terminate does, and then what `main` does after the event loop.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        WorkPool::drainEveryPool();
        test::drainMainThread();
    }
    test::drainMainThread();
}

// An answer the previous run left half-written reads as interrupted once the
// application has started, without the chat screen being opened.
TEST(LanterwickApp, StartingMarksAnAnswerCutShortByTheLastRunInterrupted)
{
    AssistantMessage cut;
    {
        AssistantRepository::Options earlierRun;
        earlierRun.root = AssistantRepository::defaultRoot();
        AssistantRepository store(earlierRun);
        const AssistantConversation chat = store.createConversation(AssistantConversation());
        cut.conversationID = chat.id;
        cut.role = AssistantMessageRole::assistant;
        cut.status = AssistantMessageStatus::generating;
        cut = store.appendMessage(cut);
    }
    AppFixture fixture;
    LanterwickApp app(fixture.options(true));
    withoutPressureMonitor(app);
    AssistantRepository::Options reader;
    reader.root = AssistantRepository::defaultRoot();
    const auto statusNow = [&] {
        AssistantRepository store(reader);
        return store.loadMessages(cut.conversationID).front().status;
    };
    ASSERT_TRUE(QM_PUMP_UNTIL(statusNow() == AssistantMessageStatus::interrupted));
}

// The main window's new conversation reaches the chat store, which keeps the
// chat privately on disk.
TEST(LanterwickApp, TheWiredChatStoreMakesANewChatOnDisk)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options(true));
    withoutPressureMonitor(app);
    AssistantChatControl& chats = *app.context().assistantChat;
    ASSERT_TRUE(chats.isPartOfBuild());
    std::optional<std::optional<QString>> answer;
    chats.setChangingConversation(true);
    chats.createConversation(QStringLiteral("New chat"), [&](std::optional<QString> failure) { answer = failure; });
    ASSERT_TRUE(QM_PUMP_UNTIL(answer.has_value()));
    chats.setChangingConversation(false);
    EXPECT_EQ(*answer, std::nullopt);
    AssistantRepository::Options reader;
    reader.root = AssistantRepository::defaultRoot();
    AssistantRepository store(reader);
    const auto listed = store.listConversations();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().title, "New chat");
    EXPECT_EQ(QFileInfo(store.conversationFolder(listed.front().id)).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ExeUser);
}

// A question typed into the wired chat and submitted through the main
// window's chat role goes through the agent to the engine (over a scripted
// runtime) and its answer is kept on disk.
TEST(LanterwickApp, AQuestionSubmittedThroughTheWiredChatIsAnsweredOnDisk)
{
    AppFixture fixture;
    LanterwickApp::Options options = fixture.options(true);
    auto runtime = std::make_shared<test::ScriptedLlmRuntime>();
    runtime->pieces = {u"The bridge"_qs, u" opened in June."_qs};
    options.languageModel.runtime = runtime;
    const QString modelFile = QDir::home().filePath(u"model.gguf"_qs);
    options.languageModel.installedFile = [modelFile](const LanguageModelPack&) { return std::optional<QString>(modelFile); };
    LanterwickApp app(options);
    withoutPressureMonitor(app);
    app.context().assistantTools->bindServices();
    AssistantChatControl& chats = *app.context().assistantChat;
    chats.setDraft(u"When did the bridge open?"_qs);
    chats.submitDraft();
    ASSERT_TRUE(QM_PUMP_UNTIL(chats.draft().isEmpty() && chats.isReadyForInput()));

    AssistantRepository::Options reader;
    reader.root = AssistantRepository::defaultRoot();
    AssistantRepository store(reader);
    const auto listed = store.listConversations();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().title, u"When did the bridge open?"_qs);
    const auto messages = store.loadMessages(listed.front().id);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, u"When did the bridge open?"_qs);
    EXPECT_EQ(messages[1].status, AssistantMessageStatus::complete) << messages[1].errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(messages[1].text, u"The bridge opened in June."_qs);
    std::lock_guard lock(runtime->mutex);
    EXPECT_EQ(runtime->lastPath, modelFile);
}

TEST(LanterwickApp, EveryRegisteredSectionAndSheetMakesItsViewModelOverTheWiredWindow)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options(true));
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    auto* window = mainWindow(app)->property("mainModel").value<MainWindowModel*>();
    ASSERT_NE(window, nullptr);
    SectionRegistry& sections = *window->sections();
    for (QuillmarshNav nav : {QuillmarshNav::transcribe, QuillmarshNav::record, QuillmarshNav::subtitles,
                              QuillmarshNav::activity, QuillmarshNav::library, QuillmarshNav::settings}) {
        SCOPED_TRACE(navRawValue(nav).toStdString());
        QObject* model = nullptr;
        EXPECT_NO_THROW(model = sections.viewModel(nav));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(qobject_cast<SectionPlaceholderModel*>(model), nullptr);
    }
    EXPECT_NE(sections.jobSetupViewModel(), nullptr);
    EXPECT_NE(sections.undoToastViewModel(), nullptr);
    test::drainMainThread();
}

TEST(LanterwickApp, TheHelpCommandReachesTheHelpWindow)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    test::FakeRoles roles;
    app.context().helpWindow = roles.helpWindow;
    app.showHelpAndFeedback();
    EXPECT_EQ(roles.calls(), QStringList{"helpWindow.open"});
}

TEST(LanterwickApp, TheQuitSequenceReachesTheSpeechServer)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    EXPECT_TRUE(app.context().speechServer->isPartOfBuild());
}

// The quit sequence asks the research store itself for its pending notes:
// nothing pending, so the quit goes through to the end.
TEST(LanterwickApp, StartingAndQuittingAsksTheResearchStoreForItsNotes)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    EXPECT_TRUE(app.context().notes->isPartOfBuild());
    app.quit();
    ASSERT_TRUE(QM_PUMP_UNTIL(fixture.terminations == 1));
    EXPECT_FALSE(test::logText().contains(QStringLiteral("Not part of this build: Research notes.")));
}

TEST(LanterwickApp, TheViewsCanReadAloud)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    EXPECT_TRUE(app.context().readAloud->isPartOfBuild());
}

// A research question through the wired chat store is counted by the
// research store of the application, and its answer is kept on disk.
TEST(LanterwickApp, TheWiredChatStoreAnswersAResearchQuestionThroughTheResearchStore)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ResearchStore& research = *ResearchStore::shared();
    bool loaded = false;
    research.loadIfNeeded([&] { loaded = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(loaded));
    std::optional<bool> added;
    research.intake().addPastedSource(QStringLiteral("Marsh notes"), QStringLiteral("The marsh, the marsh and the marsh."),
                             [&](bool ok) { added = ok; });
    ASSERT_TRUE(QM_PUMP_UNTIL(added.has_value()));
    ASSERT_TRUE(*added);
    auto& chats = dynamic_cast<AssistantStore&>(*app.context().assistantChat);
    ASSERT_NE(chats.researchStore(), nullptr);
    AssistantResearchRequest request;
    request.kind = AssistantResearchRequest::Kind::count;
    request.query = QStringLiteral("How often does marsh appear?");
    request.term = QStringLiteral("marsh");
    request.sourceIDs = {research.sources().back().id};
    AssistantStore::PendingSend send;
    send.text = request.query;
    send.researchRequest = request;
    bool finished = false;
    chats.researchAnswers().sendResearchRequest(send, request, [&] { finished = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(finished));
    AssistantRepository::Options reader;
    reader.root = AssistantRepository::defaultRoot();
    AssistantRepository stored(reader);
    const AssistantMessage answer = stored.loadMessages(chats.selectedConversationUuid()).back();
    EXPECT_EQ(answer.status, AssistantMessageStatus::complete);
    EXPECT_TRUE(answer.text.startsWith(QStringLiteral("“marsh” — 3 exact occurrences."))) << answer.text.toStdString();
}

// The settings store's migrations ask the application's voice role when the
// store is first made: a stored preset voice the speech server does not
// offer is "Ryan" once the application has started.
TEST(LanterwickApp, StartingRenamesAnUnsupportedStoredVoice)
{
    SettingsKeys::qwenTTSVoiceRaw.write(UserDefaults::standard(), u"Bob"_qs);
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    EXPECT_TRUE(app.context().voice->isPartOfBuild());
    EXPECT_EQ(AppSettings::shared().qwenTTSVoiceRaw(), u"Ryan"_qs);
    EXPECT_EQ(SettingsKeys::qwenTTSVoiceRaw.stored(UserDefaults::standard()), u"Ryan"_qs);
}

TEST(LanterwickApp, FinishingOnboardingStartsTheActivation)
{
    AppFixture fixture;
    auto setup = std::make_shared<test::FakeAdaptiveSetupControl>();
    LanterwickApp app(fixture.options(setup));
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    test::drainMainThread();
    EXPECT_EQ(app.rootViewModel().screenName(), QStringLiteral("setup"));
    EXPECT_EQ(app.rootViewModel().onboardingInitialStep(), 0);
    EXPECT_EQ(app.runtimeActivation().state(), State::setupOnly);

    // The adaptive setup reaching `installed` before onboarding is done starts nothing.
    setup->publish({.phase = AdaptiveSetupControl::Phase::installed, .hasVerifiedInventory = true});
    test::drainMainThread();
    EXPECT_EQ(app.runtimeActivation().state(), State::setupOnly);

    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    ASSERT_TRUE(QM_PUMP_UNTIL(app.runtimeActivation().state() == State::active));
    EXPECT_EQ(app.rootViewModel().screenName(), QStringLiteral("main"));
}

// The launch waits for the setup's own scan of the installed components: the
// scan's end alone verifies nothing (the inventory stays what the setup
// publishes), and the setup reaching `installed` with a verified inventory
// starts the activation.
TEST(LanterwickApp, TheLaunchWaitsForTheSetupsScanAndGoesOnWhenTheSetupIsInstalled)
{
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    auto setup = std::make_shared<test::FakeAdaptiveSetupControl>();
    LanterwickApp app(fixture.options(setup));
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(setup->pendingScan)));
    EXPECT_EQ(app.rootViewModel().screenName(), QStringLiteral("componentCheck"));

    std::exchange(setup->pendingScan, nullptr)();
    test::drainMainThread();
    EXPECT_FALSE(app.adaptiveSetup().state().hasVerifiedInventory);
    EXPECT_EQ(app.runtimeActivation().state(), State::setupOnly);

    setup->publish({.phase = AdaptiveSetupControl::Phase::installed, .hasVerifiedInventory = true});
    ASSERT_TRUE(QM_PUMP_UNTIL(app.runtimeActivation().state() == State::active));
    EXPECT_EQ(app.rootViewModel().screenName(), QStringLiteral("main"));
}

TEST(LanterwickApp, ClosingTheWindowDuringStartUpLeavesItDegradedUntilContinueStarting)
{
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp app(fixture.options());
    // Every feature is there, so every step completes.
    test::FakeRoles roles;
    app.context() = roles.context();
    std::function<void()>& pendingModel = roles.transcription->pendingPreparation;
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(pendingModel)));

    mainWindow(app)->close();
    std::exchange(pendingModel, nullptr)();
    ASSERT_TRUE(QM_PUMP_UNTIL(app.runtimeActivation().state() == State::degraded));
    EXPECT_TRUE(app.runtimeActivation().hasCompleted(UserRuntimeActivationStep::prepareSpeechAndBackgroundServices));
    EXPECT_TRUE(app.rootViewModel().showsFinishStarting());

    app.rootViewModel().continueStarting();
    ASSERT_TRUE(QM_PUMP_UNTIL(app.runtimeActivation().state() == State::active));
    EXPECT_FALSE(app.rootViewModel().showsFinishStarting());
}

TEST(LanterwickApp, UnderATestHostTheWindowStaysEmptyAndNothingStarts)
{
    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp::Options options = fixture.options(/*testHost=*/true);
    LanterwickApp app(options);
    withoutPressureMonitor(app);
    auto crashReporter = std::make_shared<test::FakeCrashReporting>();
    app.context().crashReporting = crashReporter;
    ASSERT_TRUE(app.showMainWindow());
    test::drainMainThread();
    EXPECT_EQ(app.rootViewModel().screenName(), QStringLiteral("empty"));
    EXPECT_TRUE(test::logText().contains(QStringLiteral("[app] Test host launch — skipping heavy app startup.")));
    EXPECT_EQ(app.runtimeActivation().state(), State::setupOnly);
    EXPECT_TRUE(crashReporter->calls().isEmpty());
    EXPECT_EQ(fixture.statusItems, 0);
}

// The text a menu shows for an action title: "&x" marks x as the mnemonic and
// is drawn as "x"; "&&" is drawn as one "&".
QString shownMenuText(const QString& title)
{
    QString shown;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] == u'&' && i + 1 < title.size())
            ++i;
        shown += title[i];
    }
    return shown;
}

TEST(LanterwickApp, TheTrayListsTheDictationsOfTheLibraryFoundAtStart)
{
    const QString library = appDataFolder(QStringLiteral("history")) + QStringLiteral("/history");
    ASSERT_TRUE(QDir().mkpath(library));
    const auto record = [&](HistorySource source, const QString& text, int minutesAgo) {
        HistoryItem item;
        item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
        item.sourceName = text;
        item.sourceType = source;
        item.model = QStringLiteral("base");
        item.text = text;
        historyfile::writeItemFile(library, item);
    };
    record(HistorySource::dictation, QStringLiteral("Dictated note"), 1);
    record(HistorySource::file, QStringLiteral("Transcribed file"), 2);
    record(HistorySource::voiceMemo, QStringLiteral("Recorded memo"), 3);

    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(QM_PUMP_UNTIL(app.appDelegate().menuBar() != nullptr));
    QStringList pasted;
    const auto listsPasted = [&] {
        pasted.clear();
        for (const auto& entry : app.appDelegate().menuBar()->menuEntries()) {
            if (!entry.representedText.isEmpty())
                pasted << entry.representedText;
        }
        return !pasted.isEmpty();
    };
    ASSERT_TRUE(QM_PUMP_UNTIL(listsPasted()));
    EXPECT_EQ(pasted, (QStringList{QStringLiteral("Dictated note"), QStringLiteral("Recorded memo")}));
}

TEST(LanterwickApp, StartingRemovesTemporaryLeftoversAndTheLibraryMirrorsReadableCopies)
{
    const QString temporary = appTemporaryFolder();
    ASSERT_FALSE(temporary.isEmpty());
    ASSERT_TRUE(QDir(temporary).mkpath(QStringLiteral("ostrel-left/inner")));
    QFile leftover(temporary + QStringLiteral("/ostrel-clip.m4a"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    QFile unrelated(temporary + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
    unrelated.close();

    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(QM_PUMP_UNTIL(app.runtimeActivation().state() == State::active));
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"notes.txt"});

    HistoryStore& store = HistoryStore::shared();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isLoading()));
    HistoryItem item;
    item.sourceName = QStringLiteral("Lecture on tides");
    item.model = QStringLiteral("base");
    item.text = QStringLiteral("word ").repeated(99).trimmed();
    store.insertAtFront(item);
    store.update(item);
    const QString copy = QDir::homePath() + QStringLiteral("/Documents/Quillmarsh/History/Lecture on tides.txt");
    EXPECT_FALSE(QFileInfo::exists(copy)) << "99 words are too few";
    item.text += QStringLiteral(" tides");
    store.update(item);
    ASSERT_TRUE(QFileInfo::exists(copy));
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Words:      100\n"));

    // The tray's quick paste reaches the real paster, which cannot type here.
    EXPECT_EQ(app.context().paste->pasteIntoFrontApp(QStringLiteral("dictated")), PasteResult::notSupported);
}

TEST(LanterwickApp, MenuCommandsShowTheirTitlesAsWritten)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    QObject* window = mainWindow(app);
    QQmlExpression titles(qmlContext(window), window, QStringLiteral(
        "(function() { var titles = [];"
        "  for (var m = 0; m < menuBar.count; ++m) {"
        "    var menu = menuBar.menuAt(m);"
        "    for (var i = 0; i < menu.count; ++i) { if (menu.actionAt(i)) titles.push(menu.actionAt(i).text) }"
        "  }"
        "  return titles })()"));
    QStringList shown;
    for (const QString& title : titles.evaluate().toStringList())
        shown << shownMenuText(title);
    ASSERT_FALSE(titles.hasError()) << titles.error().toString().toStdString();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("About Quillmarsh"), QStringLiteral("Check for Updates…"),
                                  QStringLiteral("Help & Feedback"),
                                  QStringLiteral("Quit Quillmarsh"), QStringLiteral("Research Workspace…")}));
}

TEST(LanterwickApp, TheMenusResearchWorkspaceOpensItsWindowOverTheResearchStore)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    QObject* window = mainWindow(app);
    QQmlExpression open(qmlContext(window), window, QStringLiteral("windowModel.showResearchWorkspace()"));
    open.evaluate();
    ASSERT_FALSE(open.hasError()) << open.error().toString().toStdString();
    QQuickWindow* workspace = ResearchWorkspaceWindow::window();
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->transientParent(), qobject_cast<QWindow*>(window));
    auto* viewModel = workspace->property("viewModel").value<ResearchWorkspaceViewModel*>();
    ASSERT_NE(viewModel, nullptr);
    QPointer<ResearchWorkspaceViewModel> closing(viewModel);
    viewModel->closeWorkspace();
    ASSERT_TRUE(QM_PUMP_UNTIL(ResearchWorkspaceWindow::window() == nullptr && closing.isNull()));
}

TEST(LanterwickApp, RemovesTheInheritedHubEndpoint)
{
    qputenv("HF_ENDPOINT", "https://mirror.invalid");
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    EXPECT_FALSE(qEnvironmentVariableIsSet("HF_ENDPOINT"));
}

// The jobs role over the real wiring with the model in small: a job started
// through the role shows on the activity card and on the home strip, and the
// subtitles pane's "Translate all" writes the item's subtitles and runs a
// subtitle job on them.
TEST(LanterwickApp, TranslationJobsStartThroughTheRoleAndShowOnTheActivityCardAndTheHomeStrip)
{
    const QString library = appDataFolder(QStringLiteral("history")) + QStringLiteral("/history");
    ASSERT_TRUE(QDir().mkpath(library));
    HistoryItem talk;
    talk.sourceName = QStringLiteral("Talk.mp4");
    talk.sourceType = HistorySource::file;
    talk.model = QStringLiteral("base");
    talk.language = QStringLiteral("en");
    talk.text = QStringLiteral("Hello there");
    talk.segments = {HistorySegment{0.5f, 1.0f, QStringLiteral("Hello"), std::nullopt, {}},
                     HistorySegment{1.5f, 2.0f, QStringLiteral("there"), std::nullopt, {}}};
    historyfile::writeItemFile(library, talk);

    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp app(fixture.options(true));
    withoutPressureMonitor(app);
    test::FakeEngine engine;
    engine.reply = [](const ChatRequest& request) {
        return test::isSubtitleBatch(request) ? test::answerCues(request.prompt) : u"T("_qs + request.prompt + u')';
    };
    test::JumpingClock clock;
    const TranslationEngine::ScopedEngineServices scope(engine.services(&clock));
    ASSERT_TRUE(app.showMainWindow());
    auto* window = mainWindow(app)->property("mainModel").value<MainWindowModel*>();
    ASSERT_NE(window, nullptr);
    auto* activity = qobject_cast<ActivityCenterModel*>(window->sections()->viewModel(QuillmarshNav::activity));
    ASSERT_NE(activity, nullptr);
    auto* strip = qobject_cast<HomeStatusStripModel*>(window->sections()->detail()->homeStatusStripViewModel());
    ASSERT_NE(strip, nullptr);
    TranslationJobCardModel* card = activity->translationJobCard();
    QStringList cardNotes;
    QObject::connect(card, &TranslationJobCardModel::changed, [&] {
        if (!card->noteText().isEmpty() && !cardNotes.contains(card->noteText()))
            cardNotes << card->noteText();
    });

    QTemporaryDir folder;
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Good morning");
    file.close();
    TranslationJobControl& jobs = *app.context().translationJobs;
    ASSERT_TRUE(jobs.isPartOfBuild());
    jobs.start({{QUrl::fromLocalFile(notes)}, std::nullopt, {QStringLiteral("de")}, false, QStringLiteral("natural")},
               false);
    ASSERT_TRUE(QM_PUMP_UNTIL(!jobs.state().isRunning && !jobs.state().lastSummary.isEmpty()));
    EXPECT_TRUE(cardNotes.contains(QStringLiteral("1 / 1 · notes.txt → Deutsch"))) << cardNotes.join(u" | ").toStdString();
    EXPECT_EQ(card->summaryText(), QStringLiteral("Translated 1/1 ✓"));
    EXPECT_EQ(strip->property("translationSummary").toString(), QStringLiteral("Translated 1/1 ✓"));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("translate/de/notes.txt"))));

    ASSERT_TRUE(QM_PUMP_UNTIL(!HistoryStore::shared().items().empty()));
    auto* subtitles = qobject_cast<SubtitlesPaneModel*>(window->sections()->viewModel(QuillmarshNav::subtitles));
    ASSERT_NE(subtitles, nullptr);
    subtitles->translateAll(talk.id, QStringLiteral("de"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!jobs.state().isRunning && jobs.state().last
                              && jobs.state().last->files.value(0).toLocalFile().endsWith(u".srt")
                              && !jobs.state().lastSummary.isEmpty()));
    const QString history = QDir(appDocumentsFolder(QStringLiteral("History"))).filePath(QStringLiteral("History"));
    const QString name = QStringLiteral("Talk ") + talk.id.toString(QUuid::WithoutBraces).left(8).toUpper()
                         + QStringLiteral(".srt");
    EXPECT_TRUE(QFileInfo::exists(QDir(history).filePath(name)));
    EXPECT_TRUE(QFileInfo::exists(QDir(history).filePath(QStringLiteral("translate/de/") + name)));
    EXPECT_EQ(jobs.state().lastSummary, QStringLiteral("Translated 1/1 ✓"));
    test::drainMainThread();
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// The application under a test host and a chat in which a scripted model
// answers one question over the application's own tool services.
struct AgentOverTheApp {
    AgentOverTheApp()
    {
        withoutPressureMonitor(app);
        tools = app.assistantToolServices();
    }

    // With exact names the chat's tool messages carry the tools' results.
    test::TurnOutcome ask(const QString& question, std::deque<QString> replies, const QString& autonomy)
    {
        return test::askOverServices(host, question, std::move(replies), autonomy, tools, log, true);
    }

    AppFixture fixture;
    LanterwickApp app{fixture.options(true)};
    AssistantToolServices tools;
    test::FakeAgentHost host;
    AssistantActionLog log{QDir::home().filePath(QStringLiteral("agent-log"))};
};

// The agent over the application's own tool services: a scripted model asks
// the Library for a word, and the chat's tool message lists the seeded item.
TEST(LanterwickApp, TheAgentsLibrarySearchReachesTheWiredLibrary)
{
    AgentOverTheApp agent;
    const AssistantToolServices& tools = agent.tools;
    ASSERT_TRUE(tools.historyStore && tools.search && tools.channelBatch && tools.meetingBrief);
    tools.historyStore->waitForFirstLoad();
    HistoryItem item;
    item.sourceName = QStringLiteral("Quarterly review");
    item.text = QStringLiteral("The quarterly review approved the harbour bridge and its budget.");
    tools.historyStore->insertAtFront(item);

    const test::TurnOutcome outcome =
        agent.ask(QStringLiteral("What did we say about the harbour?"),
                  {QStringLiteral("{\"tool\":\"search_library\",\"args\":{\"query\":\"harbour\"}}"),
                   QStringLiteral("The review approved the harbour bridge.")},
                  QStringLiteral("plan"));
    ASSERT_TRUE(outcome.result);
    const std::vector<AssistantMessage> toolMessages = agent.host.toolMessages();
    ASSERT_EQ(toolMessages.size(), 1u);
    const QString listed = QStringLiteral("[") + item.id.toString(QUuid::WithoutBraces).toUpper().left(8)
                           + QStringLiteral("] Quarterly review");
    EXPECT_TRUE(toolMessages[0].text.contains(listed)) << toolMessages[0].text.toStdString();
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// The agent's batch_channel over the application's own channel batch: the
// stand-in link helper lists a playlist, the run returns while the batch it
// started goes on, and the batch the Activity card reads is that playlist's.
TEST(LanterwickApp, TheAgentsChannelBatchStartsTheApplicationsBatch)
{
    test::FakeHelper helper;
    AgentOverTheApp agent;
    const AssistantToolServices& tools = agent.tools;
    ASSERT_TRUE(tools.channelBatch && tools.listChannel);

    const test::TurnOutcome outcome =
        agent.ask(QStringLiteral("Transcribe this playlist."),
                  {QStringLiteral("{\"tool\":\"batch_channel\",\"args\":{\"url\":\"https://video.example.org/list\"}}"),
                   QStringLiteral("The batch is running.")},
                  QStringLiteral("auto"));
    ASSERT_TRUE(outcome.result);
    ASSERT_EQ(agent.host.proposals.size(), 1u) << "a networked tool waits for the person's yes";
    const std::vector<AssistantMessage> toolMessages = agent.host.toolMessages();
    ASSERT_EQ(toolMessages.size(), 1u);
    EXPECT_TRUE(toolMessages[0].text.contains(QStringLiteral("Started batch “My Channel”: 2 videos queued.")))
        << toolMessages[0].text.toStdString();
    EXPECT_EQ(tools.channelBatch->channelName(), QStringLiteral("My Channel"));
    EXPECT_EQ(tools.channelBatch->totalCount(), 2);
    EXPECT_EQ(tools.channelBatch->queue().size(), 2);
    tools.channelBatch->stop();
    EXPECT_TRUE(QM_PUMP_UNTIL(!tools.channelBatch->isRunning()));
}

} // namespace
} // namespace qm
