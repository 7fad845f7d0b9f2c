// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/LanterwickApp.h"

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/activation/UserRuntimeActivationGate.h"
#include "app/desktop/WindowChrome.h"
#include "app/updates/UpdaterService.h"
#include "app/view/RootViewModel.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionPlaceholderModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "assistant/repository/AssistantRepository.h"
#include "base/WorkPool.h"
#include "core/AppFolders.h"
#include "core/OwnedTemporaryFolder.h"
#include "core/roles/AssistantModelInventory.h"
#include "core/roles/FastSpeechControl.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"
#include "support/fakes/FakeCrashReporting.h"
#include "support/fakes/FakeRoles.h"
#include "translation/TranslationJobFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>

namespace qm {
namespace {

using State = UserRuntimeActivationGate::State;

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

TEST(LanterwickApp, RemovesTheInheritedHubEndpoint)
{
    qputenv("HF_ENDPOINT", "https://mirror.invalid");
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    EXPECT_FALSE(qEnvironmentVariableIsSet("HF_ENDPOINT"));
}

} // namespace
} // namespace qm
