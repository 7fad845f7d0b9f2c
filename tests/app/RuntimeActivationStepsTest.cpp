#include "app/RuntimeActivationSteps.h"

#include "AppTestSupport.h"
#include "base/MainThread.h"
#include "platform/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

namespace qm {
namespace {

using Step = UserRuntimeActivationStep;

// Every hook appends its name to `calls`, so a test sees what ran and in which order.
struct Fixture {
    InMemoryUserDefaults defaults;
    QStringList calls;
    bool askInstalled = false;
    bool menuBarExists = false;
    int swept = 0;
    QList<std::tuple<QString, QMap<QString, double>, QMap<QString, QString>>> events;
    std::function<void()> pendingModelLoad;
    std::atomic_bool prewarmedOffMain = false;
    bool voiceOnMain = false;
    QString watchedFolder;

    RuntimeActivationServices services()
    {
        RuntimeActivationServices s;
        auto note = [this](const char* name) { return [this, name] { calls << QString::fromLatin1(name); }; };
        s.sweepTemporaryFiles = [this](double maxAge) {
            calls << QStringLiteral("sweep(%1)").arg(maxAge);
            return swept;
        };
        s.installCrashReporter = note("installCrashReporter");
        s.activateUpdater = note("activateUpdater");
        s.startResourcePressureMonitor = note("startResourcePressureMonitor");
        s.recordTelemetryEvent = [this](const QString& name, const QMap<QString, double>& numbers,
                                        const QMap<QString, QString>& tags) { events.append({name, numbers, tags}); };
        s.attachDictation = note("attachDictation");
        s.startDictation = note("startDictation");
        s.attachListening = note("attachListening");
        s.registerListeningHotkey = note("registerListeningHotkey");
        s.isAskBarInstalled = [this] { return askInstalled; };
        s.markAskBarInstalled = [this] {
            askInstalled = true;
            calls << QStringLiteral("markAskBarInstalled");
        };
        s.reloadAskHotkey = note("reloadAskHotkey");
        s.attachLiveCaptions = note("attachLiveCaptions");
        s.registerLiveCaptionsHotkey = note("registerLiveCaptionsHotkey");
        s.hasMenuBar = [this] { return menuBarExists; };
        s.installMenuBar = [this] {
            menuBarExists = true;
            calls << QStringLiteral("installMenuBar");
        };
        s.attachSourceLibrary = note("attachSourceLibrary");
        s.attachVoiceTrigger = note("attachVoiceTrigger");
        s.attachWatchedFolders = note("attachWatchedFolders");
        s.attachSystemAudioCapture = note("attachSystemAudioCapture");
        s.loadSpeechModel = [this](std::function<void()> done) {
            calls << QStringLiteral("loadSpeechModel");
            pendingModelLoad = std::move(done);
        };
        s.startVoiceTrigger = note("startVoiceTrigger");
        s.startWatchedFolder = [this](const QString& path) {
            watchedFolder = path;
            calls << QStringLiteral("startWatchedFolder");
        };
        s.startPhoneLink = note("startPhoneLink");
        s.startBrowserWatcher = note("startBrowserWatcher");
        s.reapplyQwenVoicePreference = [this] {
            voiceOnMain = isMainThread();
            calls << QStringLiteral("reapplyQwenVoicePreference");
        };
        s.prewarmFastSpeech = [this] { prewarmedOffMain = !isMainThread(); };
        return s;
    }
};

// Runs one step through the performer and waits for it to end.
void perform(RuntimeActivationSteps& steps, Step step)
{
    bool ended = false;
    steps.runStep(step, [&](std::exception_ptr) { ended = true; });
    ASSERT_TRUE(test::waitUntil([&] { return ended; }));
}

// Runs the whole activation, answering the model preparation at once.
void activateAll(Fixture& fixture, RuntimeActivationSteps& steps, UserRuntimeActivationGate& gate)
{
    bool finished = false;
    gate.activate(true, steps.performer(), {}, [&](bool) { finished = true; });
    while (!finished) {
        test::waitUntil([&] { return finished || bool(fixture.pendingModelLoad); });
        if (fixture.pendingModelLoad)
            std::exchange(fixture.pendingModelLoad, nullptr)();
    }
}

TEST(RuntimeActivationSteps, StepsWhoseSettingIsOffDoNothingYetComplete)
{
    Fixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("assistant.enabled"), false);
    RuntimeActivationSteps steps(fixture.services(), fixture.defaults, {});
    UserRuntimeActivationGate gate;
    activateAll(fixture, steps, gate);

    EXPECT_EQ(gate.state(), UserRuntimeActivationGate::State::active);
    EXPECT_EQ(gate.completedSteps().size(), 17u);
    for (const char* hook : {"markAskBarInstalled", "reloadAskHotkey", "startBrowserWatcher",
                             "reapplyQwenVoicePreference", "startVoiceTrigger", "startWatchedFolder"}) {
        EXPECT_FALSE(fixture.calls.contains(QString::fromLatin1(hook))) << hook;
    }
    EXPECT_TRUE(fixture.events.isEmpty());
    EXPECT_FALSE(fixture.prewarmedOffMain);

    // Switching a setting on later does not run its step again in this process.
    fixture.defaults.setBoolean(QStringLiteral("assistant.enabled"), true);
    fixture.calls.clear();
    bool refused = false;
    gate.activate(true, steps.performer(), {}, [&](bool active) { refused = !active; });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(fixture.calls.isEmpty());
}

TEST(RuntimeActivationSteps, TheHooksRunInTheStepOrder)
{
    Fixture fixture;
    RuntimeActivationSteps steps(fixture.services(), fixture.defaults, {});
    UserRuntimeActivationGate gate;
    activateAll(fixture, steps, gate);
    const QStringList expected{
        "sweep(0)", "installCrashReporter", "activateUpdater", "startResourcePressureMonitor", "attachDictation",
        "startDictation", "attachListening", "registerListeningHotkey", "markAskBarInstalled", "reloadAskHotkey",
        "attachLiveCaptions", "registerLiveCaptionsHotkey", "installMenuBar", "attachSourceLibrary",
        "attachVoiceTrigger", "attachWatchedFolders", "attachSystemAudioCapture", "loadSpeechModel",
        "startPhoneLink"};
    EXPECT_EQ(fixture.calls, expected);
}

TEST(RuntimeActivationSteps, SettingDrivenStepsRunTheirServiceWhenOn)
{
    Fixture fixture;
    for (const char* key : {"sources.trackBrowser", "speech.qwen.enabled", "engine.fastSpeech"})
        fixture.defaults.setBoolean(QString::fromLatin1(key), true);
    RuntimeActivationSteps steps(fixture.services(), fixture.defaults, {});
    perform(steps, Step::startBrowserWatcher);
    perform(steps, Step::applyVoicePreference);
    perform(steps, Step::prewarmFastSpeech);

    EXPECT_TRUE(fixture.calls.contains(QStringLiteral("startBrowserWatcher")));
    // The voice preference and the warm-up run later, unwaited: one on the
    // main thread, the other off it.
    ASSERT_TRUE(test::waitUntil([&] { return fixture.calls.contains(QStringLiteral("reapplyQwenVoicePreference")); }));
    EXPECT_TRUE(fixture.voiceOnMain);
    ASSERT_TRUE(test::waitUntil([&] { return fixture.prewarmedOffMain.load(); }));
}

TEST(RuntimeActivationSteps, AskHotkeyIsRegisteredOnlyWhenTheAskBarIsNotInstalledYet)
{
    Fixture fixture;
    RuntimeActivationSteps steps(fixture.services(), fixture.defaults, {});
    perform(steps, Step::registerAskHotkey);
    EXPECT_EQ(fixture.calls, (QStringList{"markAskBarInstalled", "reloadAskHotkey"}));

    fixture.calls.clear();
    perform(steps, Step::registerAskHotkey);
    EXPECT_TRUE(fixture.calls.isEmpty());
}

TEST(RuntimeActivationSteps, FeatureMenuIsCreatedOnce)
{
    Fixture fixture;
    fixture.menuBarExists = true;
    RuntimeActivationSteps steps(fixture.services(), fixture.defaults, {});
    perform(steps, Step::installFeatureMenu);
    EXPECT_FALSE(fixture.calls.contains(QStringLiteral("installMenuBar")));
}

TEST(RuntimeActivationSteps, SweepLogsOnlyWhenItRemovedSomething)
{
    Fixture fixture;
    RuntimeActivationSteps steps(fixture.services(), fixture.defaults, {});
    perform(steps, Step::sweepTemporaryFiles);
    EXPECT_FALSE(test::logText().contains(QStringLiteral("orphan temp files")));

    fixture.swept = 3;
    perform(steps, Step::sweepTemporaryFiles);
    const QString log = test::logText();
    EXPECT_TRUE(log.contains(QStringLiteral("[app] Activated — swept 3 orphan temp files.")));
    EXPECT_EQ(log.count(QStringLiteral("orphan temp files")), 1);
}

TEST(RuntimeActivationSteps, LaunchTelemetryMarksTheFirstLaunchOnly)
{
    Fixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("telemetry.beta"), true);
    fixture.defaults.setBoolean(QStringLiteral("telemetry.noticeShown"), true);
    const QJsonObject info{{"CFBundleShortVersionString", "2.4"}, {"CFBundleVersion", 57}};
    RuntimeActivationSteps steps(fixture.services(), fixture.defaults, info);

    steps.recordLaunchTelemetry();
    EXPECT_EQ(fixture.defaults.boolean(QStringLiteral("telemetry.hasLaunchedBefore")), true);
    steps.recordLaunchTelemetry();
    ASSERT_TRUE(test::waitUntil([&] { return fixture.events.size() == 2; }));

    const auto& [name, numbers, tags] = fixture.events[0];
    EXPECT_EQ(name, QStringLiteral("app.launch"));
    EXPECT_EQ(numbers.value(QStringLiteral("firstEver")), 1.0);
    EXPECT_EQ(tags.value(QStringLiteral("firstEver")), QStringLiteral("yes"));
    EXPECT_EQ(tags.value(QStringLiteral("version")), QStringLiteral("2.4"));
    // A build entry that is not text reads as unknown.
    EXPECT_EQ(tags.value(QStringLiteral("build")), QStringLiteral("?"));

    const auto& [laterName, laterNumbers, laterTags] = fixture.events[1];
    EXPECT_EQ(laterNumbers.value(QStringLiteral("firstEver")), 0.0);
    EXPECT_EQ(laterTags.value(QStringLiteral("firstEver")), QStringLiteral("no"));
}

TEST(RuntimeActivationSteps, LaunchTelemetryNeedsBothSettings)
{
    for (const auto& [beta, notice] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
        Fixture fixture;
        fixture.defaults.setBoolean(QStringLiteral("telemetry.beta"), beta);
        fixture.defaults.setBoolean(QStringLiteral("telemetry.noticeShown"), notice);
        RuntimeActivationSteps steps(fixture.services(), fixture.defaults, {});
        steps.recordLaunchTelemetry();
        test::processEvents();
        EXPECT_TRUE(fixture.events.isEmpty());
        EXPECT_FALSE(fixture.defaults.contains(QStringLiteral("telemetry.hasLaunchedBefore")));
    }
}

TEST(RuntimeActivationSteps, BackgroundServicesWaitForTheSpeechModel)
{
    struct Case {
        bool watchedEnabled;
        QString folder;
        bool voiceTrigger;
        QStringList afterModel;
    };
    const QList<Case> cases{
        {false, QStringLiteral("/data/in"), false, {"startPhoneLink"}},
        {true, QString(), false, {"startPhoneLink"}},
        {true, QStringLiteral("/data/in"), false, {"startWatchedFolder", "startPhoneLink"}},
        {false, QString(), true, {"startVoiceTrigger", "startPhoneLink"}},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        fixture.defaults.setBoolean(QStringLiteral("watched.enabled"), c.watchedEnabled);
        fixture.defaults.setString(QStringLiteral("watched.folderPath"), c.folder);
        fixture.defaults.setBoolean(QStringLiteral("voiceTrigger.enabled"), c.voiceTrigger);
        RuntimeActivationSteps steps(fixture.services(), fixture.defaults, {});

        bool ended = false;
        steps.runStep(Step::prepareSpeechAndBackgroundServices, [&](std::exception_ptr) { ended = true; });
        test::processEvents();
        EXPECT_FALSE(ended) << "the step waits for the model preparation";
        EXPECT_EQ(fixture.calls.last(), QStringLiteral("loadSpeechModel"));

        fixture.calls.clear();
        // The preparation may end on another thread.
        QThread* worker = QThread::create(std::exchange(fixture.pendingModelLoad, nullptr));
        worker->start();
        worker->wait();
        delete worker;
        ASSERT_TRUE(test::waitUntil([&] { return ended; }));
        EXPECT_EQ(fixture.calls, c.afterModel);
        if (c.afterModel.contains(QStringLiteral("startWatchedFolder"))) {
            EXPECT_EQ(fixture.watchedFolder, c.folder);
        }
    }
}

} // namespace
} // namespace qm
