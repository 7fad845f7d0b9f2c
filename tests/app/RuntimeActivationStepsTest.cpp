// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/activation/RuntimeActivationSteps.h"

#include "AppTestSupport.h"
#include "base/MainThread.h"
#include "core/AppFolders.h"
#include "core/OwnedTemporaryFolder.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/output/AppTemporaryFileSweeper.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeActivationHost.h"
#include "support/fakes/FakeRoles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <optional>


namespace qm {
namespace {

using Step = UserRuntimeActivationStep;

// Every role is a fake writing to one journal, so a test sees what ran and in which order.
struct Fixture {
    // The context is made from the roles and the host writes to their journal, so the roles must
    // be declared before both. Because the journal is shared, calls() shows host and role calls in
    // one sequence.
    InMemoryUserDefaults defaults;
    test::FakeRoles roles;
    AppContext context = roles.context();
    test::FakeActivationHost host{roles.journal};

    QStringList calls() const { return roles.calls(); }
    // Takes the preparation out and leaves none behind, so it cannot be answered twice. The result
    // is an empty function when nothing is pending.
    std::function<void()> takePendingModel() { return std::exchange(roles.transcription->pendingPreparation, nullptr); }
};

// Runs one step through the performer and waits for it to end.
void perform(RuntimeActivationSteps& steps, Step step)
{
    bool ended = false;
    // Both arguments of the completion are ignored, so a step that ended skipped or with an error
    // passes here too; tests that care about that call runStep themselves.
    steps.runStep(step, UserRuntimeActivationGate::StepDone([&](std::exception_ptr, bool) { ended = true; }));
    ASSERT_TRUE(QM_PUMP_UNTIL(ended));
}

// Runs the whole activation, answering the model preparation at once.
void activateAll(Fixture& fixture, RuntimeActivationSteps& steps, UserRuntimeActivationGate& gate)
{
    bool finished = false;
    // The empty stop token can never ask for a stop, so the run goes on through its steps.
    gate.activate(true, steps.performer(), {}, [&](bool) { finished = true; });
    while (!finished) {
        // Wakes for either event. The speech step ends only after its preparation is answered, so
        // waiting for finished alone would run into the time limit.
        ASSERT_TRUE(QM_PUMP_UNTIL(finished || bool(fixture.roles.transcription->pendingPreparation)));
        if (auto pending = fixture.takePendingModel())
            pending();
    }
}

TEST(RuntimeActivationSteps, StepsWhoseSettingIsOffDoNothingYetComplete)
{
    Fixture fixture;
    // Has to be switched off explicitly: with nothing stored, the Ask bar calls do happen, as the
    // step order test shows.
    fixture.defaults.setBoolean(QStringLiteral("assistant.enabled"), false);
    RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});
    UserRuntimeActivationGate gate;
    activateAll(fixture, steps, gate);

    EXPECT_EQ(gate.state(), UserRuntimeActivationGate::State::active);
    // A step whose setting is off still counts as completed, so the total is the same as with the
    // settings on.
    EXPECT_EQ(gate.completedSteps().size(), 17u);
    for (const char* call : {"askBar.setInstalled(true)", "askBar.reloadHotkey", "sources.startBrowserWatcher",
                             "voice.reapplyPreference", "voiceTrigger.start", "sources.startWatchedFolder",
                             "fastSpeech.prewarm"}) {
        // Only the starting calls are ruled out. Attaching is not tied to these settings:
        // sources.attachWatchedFolders is still called when the watched folder itself is not
        // started.
        EXPECT_FALSE(fixture.calls().contains(QString::fromLatin1(call))) << call;
    }
    EXPECT_TRUE(fixture.roles.productHealth->events.isEmpty());

    // Switching a setting on later does not run its step again in this process.
    fixture.defaults.setBoolean(QStringLiteral("assistant.enabled"), true);
    // Empties the journal, so that a call found below can only come from the second activation.
    fixture.roles.clearCalls();
    bool refused = false;
    // The gate is already active, so it reports false instead of running the steps. The result is
    // checked without running the event loop, so the refusal must arrive before activate returns.
    gate.activate(true, steps.performer(), {}, [&](bool active) { refused = !active; });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(fixture.calls().isEmpty());
}

TEST(RuntimeActivationSteps, TheRolesAreCalledInTheStepOrder)
{
    Fixture fixture;
    RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});
    UserRuntimeActivationGate gate;
    activateAll(fixture, steps, gate);
    const QStringList expected{"temporaryFiles.sweep",
                               "crashReporting.install",
                               "host.activateUpdater",
                               "pressureMonitor.start",
                               "dictation.attach",
                               "dictation.start",
                               "listening.attach",
                               "listening.registerHotkey",
                               "askBar.setInstalled(true)",
                               "askBar.reloadHotkey",
                               "liveCaptions.attach",
                               "liveCaptions.registerHotkey",
                               "host.installMenuBar",
                               "sources.attachLibrary",
                               "voiceTrigger.attach",
                               "sources.attachWatchedFolders",
                               "systemAudio.attach",
                               "transcription.prepareSpeechModel",
                               "phoneLink.start"};
    // Compares the whole journal, so a missing, extra or moved call fails. Steps and calls do not
    // match one to one: 17 steps make 19 calls here. The Ask step makes two, while the steps that
    // are off by default, such as the browser watcher, make none.
    EXPECT_EQ(fixture.calls(), expected);
    // Every role was there: every step completed, none was skipped.
    EXPECT_EQ(gate.completedSteps().size(), 17u);
    // Completed and skipped are separate lists; an empty one here shows that the default context
    // of the fixture lacks no role a step needs.
    EXPECT_TRUE(gate.skippedSteps().empty());
}

TEST(RuntimeActivationSteps, SettingDrivenStepsCallTheirRoleWhenOn)
{
    Fixture fixture;
    // These three settings are off unless stored, and without them the steps below would complete
    // without calling their role.
    for (const char* key : {"sources.trackBrowser", "speech.qwen.enabled", "engine.fastSpeech"})
        fixture.defaults.setBoolean(QString::fromLatin1(key), true);
    RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});
    perform(steps, Step::startBrowserWatcher);
    perform(steps, Step::applyVoicePreference);
    perform(steps, Step::prewarmFastSpeech);

    // Checked without waiting: the watcher is started before its step reports its end, unlike the
    // two calls below.
    EXPECT_TRUE(fixture.calls().contains(QStringLiteral("sources.startBrowserWatcher")));
    // The voice preference and the warm-up run later, unwaited: one on the
    // main thread, the other off it.
    ASSERT_TRUE(QM_PUMP_UNTIL(fixture.calls().contains(QStringLiteral("voice.reapplyPreference"))));
    EXPECT_TRUE(fixture.roles.voice->reappliedOnMainThread);
    // The flag is set on another thread, hence the atomic load.
    ASSERT_TRUE(QM_PUMP_UNTIL(fixture.roles.fastSpeech->prewarmedOffMain.load()));
}

TEST(RuntimeActivationSteps, AskHotkeyIsRegisteredOnlyWhenTheAskBarIsNotInstalledYet)
{
    Fixture fixture;
    RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});
    // The step finds no Ask bar, so it installs it first and then reloads the hotkey.
    perform(steps, Step::registerAskHotkey);
    EXPECT_EQ(fixture.calls(), (QStringList{"askBar.setInstalled(true)", "askBar.reloadHotkey"}));

    fixture.roles.clearCalls();
    // The bar is now installed, so the step makes no call, yet it still ends, or perform would
    // fail. The performer does not remember steps it has run; this check of the bar is what
    // prevents a second registration.
    perform(steps, Step::registerAskHotkey);
    EXPECT_TRUE(fixture.calls().isEmpty());
}

TEST(RuntimeActivationSteps, FeatureMenuIsCreatedOnce)
{
    Fixture fixture;
    // Set before the step runs, which finds the menu bar there and leaves it alone. Without it the
    // step calls the host, as the step order test shows.
    fixture.host.menuBarExists = true;
    RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});
    perform(steps, Step::installFeatureMenu);
    EXPECT_FALSE(fixture.calls().contains(QStringLiteral("host.installMenuBar")));
}

TEST(RuntimeActivationSteps, SweepLogsOnlyWhenItRemovedSomething)
{
    Fixture fixture;
    RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});
    // The fake reports nothing removed until told otherwise, so this first sweep must leave no
    // line in the log.
    perform(steps, Step::sweepTemporaryFiles);
    EXPECT_FALSE(test::logText().contains(QStringLiteral("orphan temp files")));
    // The disk is walked off the main thread, and never with the age that
    // takes everything.
    EXPECT_TRUE(fixture.roles.temporaryFiles->sweptOffMain.load());
    EXPECT_GT(fixture.roles.temporaryFiles->lastMaxAge.load(), 0.0);

    fixture.roles.temporaryFiles->removed = 3;
    // The same performer can run a step again: running each step once per process is the rule of
    // the gate, not of the performer.
    perform(steps, Step::sweepTemporaryFiles);
    const QString log = test::logText();
    EXPECT_TRUE(log.contains(QStringLiteral("[app] Activated — swept 3 orphan temp files.")));
    // The log holds the text of both sweeps, so a count of one proves that the first stayed
    // silent.
    EXPECT_EQ(log.count(QStringLiteral("orphan temp files")), 1);
}

// Activation comes once first-run setup is complete, which may be long into
// the run: what this run has made in the temporary folder since it began
// stays (no lock names a download or a recording), what an earlier run left
// goes, and so does an owned folder whose owner has ended.
TEST(RuntimeActivationSteps, TheActivationSweepKeepsWhatThisRunMade)
{
    Fixture fixture;
    // Puts the real sweeper in place of the fake, before the performer is built from the context.
    fixture.context.temporaryFiles = std::make_shared<AppTemporaryFileSweeper>();
    const QDir temporary(appTemporaryFolder());
    // Creates a small file in the application's temporary folder and returns its path. The file is
    // closed on return, so no open handle or lock marks it as in use.
    const auto makeFile = [&](const QString& name) {
        QFile file(temporary.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
        return file.fileName();
    };
    const QString earlier = makeFile(u"quillmarsh-media-EARLIER.wav"_qs);
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Dates the file one hour back, so that its age marks it as left by an earlier run. The
        // file must be open for its time to be changed.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QString endedOwner = temporary.filePath(u"yt-dlp-ENDED"_qs);
    ASSERT_TRUE(QDir().mkpath(endedOwner));
    // An owner file that nobody holds locked is the mark of an ended owner. The folder is not
    // dated back, so it must go by that mark and not by its age.
    makeFile(u"yt-dlp-ENDED/"_qs + QString::fromLatin1(OwnedTemporaryFolder::ownerFileName));

    // Built after the leftovers and before the files below, so things are created in the order of
    // a real run: the remains first, then the start, then what this run makes.
    RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});
    const QStringList mine{makeFile(u"quillmarsh-media-MINE.wav"_qs), makeFile(u"ostrel-MINE.m4a"_qs),
                           makeFile(u"quillmarsh-live-MINE.wav"_qs)};
    // Has the same name prefix as the ended folder, but its owner is alive. It must stay in scope
    // until the checks are done, since its lifetime is what keeps the folder owned.
    const OwnedTemporaryFolder held(u"yt-dlp-"_qs);
    perform(steps, Step::sweepTemporaryFiles);

    EXPECT_FALSE(QFileInfo::exists(earlier));
    EXPECT_FALSE(QFileInfo::exists(endedOwner));
    for (const QString& path : mine)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(held.path()));
    // The two are the old recording and the ended folder. The folder counts once; the owner file
    // inside it is not counted separately.
    EXPECT_TRUE(test::logText().contains(QStringLiteral("Activated — swept 2 orphan temp files.")));
}

TEST(RuntimeActivationSteps, LaunchTelemetryMarksTheFirstLaunchOnly)
{
    Fixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("telemetry.beta"), true);
    fixture.defaults.setBoolean(QStringLiteral("telemetry.noticeShown"), true);
    // The version is text and the build is a number on purpose, to cover both ways an entry can be
    // read.
    const QJsonObject info{{"CFBundleShortVersionString", "2.4"}, {"CFBundleVersion", 57}};
    RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, info);

    steps.recordLaunchTelemetry();
    // Checked without running the event loop: the mark is stored at once, so the second call
    // already sees it even though the first event has not been delivered yet.
    EXPECT_EQ(fixture.defaults.boolean(QStringLiteral("telemetry.hasLaunchedBefore")), true);
    steps.recordLaunchTelemetry();
    // A reference, so the wait below sees the events as they are added to the role's own list.
    const auto& events = fixture.roles.productHealth->events;
    ASSERT_TRUE(QM_PUMP_UNTIL(events.size() == 2));

    const auto& [name, numbers, tags] = events[0];
    EXPECT_EQ(name, QStringLiteral("app.launch"));
    // The first launch is sent twice, as the number 1.0 and as the tag "yes"; a later launch sends
    // 0.0 and "no".
    EXPECT_EQ(numbers.value(QStringLiteral("firstEver")), 1.0);
    EXPECT_EQ(tags.value(QStringLiteral("firstEver")), QStringLiteral("yes"));
    EXPECT_EQ(tags.value(QStringLiteral("version")), QStringLiteral("2.4"));
    // A build entry that is not text reads as unknown.
    EXPECT_EQ(tags.value(QStringLiteral("build")), QStringLiteral("?"));

    const auto& [laterName, laterNumbers, laterTags] = events[1];
    EXPECT_EQ(laterNumbers.value(QStringLiteral("firstEver")), 0.0);
    EXPECT_EQ(laterTags.value(QStringLiteral("firstEver")), QStringLiteral("no"));
}

TEST(RuntimeActivationSteps, LaunchTelemetryNeedsBothSettings)
{
    // Three of the four combinations; the test above covers the one with both on.
    for (const auto& [beta, notice] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
        Fixture fixture;
        fixture.defaults.setBoolean(QStringLiteral("telemetry.beta"), beta);
        fixture.defaults.setBoolean(QStringLiteral("telemetry.noticeShown"), notice);
        RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});
        steps.recordLaunchTelemetry();
        // Events arrive through the event loop, so an empty list proves something only after the
        // queued work has run.
        test::drainMainThread();
        EXPECT_TRUE(fixture.roles.productHealth->events.isEmpty());
        // A launch that is not recorded must not use up the first-launch mark, or the first event
        // sent after both settings are on would say "no". The key must be absent, not merely
        // false.
        EXPECT_FALSE(fixture.defaults.contains(QStringLiteral("telemetry.hasLaunchedBefore")));
    }
}

TEST(RuntimeActivationSteps, BackgroundServicesWaitForTheSpeechModel)
{
    // The settings of one case and the exact calls expected once the model is ready. The watched
    // folder needs both its switch and a path that is not empty; the voice trigger needs only its
    // switch.
    struct Case {
        bool watchedEnabled;
        QString folder;
        bool voiceTrigger;
        QStringList afterModel;
    };
    // The first two cases each lack one half of the watched folder's condition: a path with the
    // switch off, then the switch on with no path. Both leave only the phone link, which needs no
    // setting.
    const QList<Case> cases{
        {false, QStringLiteral("/data/in"), false, {"phoneLink.start"}},
        {true, QString(), false, {"phoneLink.start"}},
        {true, QStringLiteral("/data/in"), false, {"sources.startWatchedFolder", "phoneLink.start"}},
        {false, QString(), true, {"voiceTrigger.start", "phoneLink.start"}},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        fixture.defaults.setBoolean(QStringLiteral("watched.enabled"), c.watchedEnabled);
        fixture.defaults.setString(QStringLiteral("watched.folderPath"), c.folder);
        fixture.defaults.setBoolean(QStringLiteral("voiceTrigger.enabled"), c.voiceTrigger);
        RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});

        bool ended = false;
        // Not done through perform, which waits for the end: this step cannot end until the test
        // answers the preparation.
        steps.runStep(Step::prepareSpeechAndBackgroundServices,
                      UserRuntimeActivationGate::StepDone([&](std::exception_ptr, bool) { ended = true; }));
        test::drainMainThread();
        EXPECT_FALSE(ended) << "the step waits for the model preparation";
        // As the last call in the journal, the preparation shows that no background service has
        // started before the model is ready.
        EXPECT_EQ(fixture.calls().last(), QStringLiteral("transcription.prepareSpeechModel"));

        // Drops the calls made up to the preparation, so the comparison below sees only what
        // follows it.
        fixture.roles.clearCalls();
        // The preparation may end on another thread.
        QThread* worker = QThread::create(fixture.takePendingModel());
        worker->start();
        // The callback has returned before the event loop runs again, so this thread and the
        // worker never use the journal at the same time.
        worker->wait();
        delete worker;
        ASSERT_TRUE(QM_PUMP_UNTIL(ended));
        EXPECT_EQ(fixture.calls(), c.afterModel);
        if (c.afterModel.contains(QStringLiteral("sources.startWatchedFolder"))) {
            EXPECT_EQ(fixture.roles.sources->watchedFolder, c.folder);
        }
    }
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST(RuntimeActivationSteps, AStepThatNeedsAMissingFeatureEndsSkippedAndSaysSo)
{
    // One step, a function that takes away the feature it needs, and the name under which the log
    // reports that feature. Each function copies the member of a newly made AppContext, which is
    // how a context without the feature looks.
    struct Case {
        Step step;
        std::function<void(AppContext&)> removeFeature;
        const char* feature;
    };
    const QList<Case> cases{
        {Step::sweepTemporaryFiles, [](AppContext& c) { c.temporaryFiles = AppContext().temporaryFiles; },
         "The temporary-file sweep"},
        {Step::installCrashReporter, [](AppContext& c) { c.crashReporting = AppContext().crashReporting; },
         "Crash reporting"},
        {Step::startResourcePressureMonitor, [](AppContext& c) { c.pressureMonitor = AppContext().pressureMonitor; },
         "The resource pressure monitor"},
        {Step::recordLaunchTelemetry, [](AppContext& c) { c.productHealth = AppContext().productHealth; },
         "Product health"},
        {Step::startDictation, [](AppContext& c) { c.dictation = AppContext().dictation; }, "Dictation"},
        {Step::registerListeningHotkey, [](AppContext& c) { c.listening = AppContext().listening; }, "Listen mode"},
        {Step::registerAskHotkey, [](AppContext& c) { c.askBar = AppContext().askBar; }, "The Ask bar"},
        {Step::attachLiveCaptions, [](AppContext& c) { c.liveCaptions = AppContext().liveCaptions; },
         "Live captions"},
        {Step::startBrowserWatcher, [](AppContext& c) { c.sources = AppContext().sources; }, "Tracked sources"},
        {Step::applyVoicePreference, [](AppContext& c) { c.voice = AppContext().voice; }, "The Qwen voice"},
        {Step::prewarmFastSpeech, [](AppContext& c) { c.fastSpeech = AppContext().fastSpeech; },
         "The fast speech engine"},
        // One missing sub-step is enough: the step did only part of its work.
        {Step::prepareSpeechAndBackgroundServices, [](AppContext& c) { c.phoneLink = AppContext().phoneLink; },
         "The phone link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.step).toStdString());
        Fixture fixture;
        // Switches on what the optional steps depend on. With its setting off a step completes
        // before its feature matters, as the next test shows, and nothing would be skipped.
        for (const char* key : {"telemetry.beta", "telemetry.noticeShown", "sources.trackBrowser",
                                "speech.qwen.enabled", "engine.fastSpeech"}) {
            fixture.defaults.setBoolean(QString::fromLatin1(key), true);
        }
        // Must come before the performer is built, so that it works with the reduced context.
        c.removeFeature(fixture.context);
        RuntimeActivationSteps steps(fixture.context, fixture.host, fixture.defaults, {});
        // Three answers are possible: empty while the step runs, then true for skipped or false
        // for completed. A plain bool could not tell a step still running from one that completed.
        std::optional<bool> skipped;
        steps.runStep(c.step, UserRuntimeActivationGate::StepDone(
                                  [&](std::exception_ptr error, bool wasSkipped) {
                                      // A missing feature is not a failure: the step ends without
                                      // an error and only the flag tells.
                                      EXPECT_FALSE(error);
                                      skipped = wasSkipped;
                                  }));
        // Only the speech step leaves a preparation behind. It still prepares the model although
        // the phone link is gone, so it has to be answered; for the other steps this is empty.
        if (auto pending = fixture.takePendingModel())
            pending();
        ASSERT_TRUE(QM_PUMP_UNTIL(skipped.has_value()));
        EXPECT_TRUE(*skipped);
        EXPECT_TRUE(test::logText().contains(QStringLiteral("[app] Not part of this build: step %1 skipped (needs %2).")
                                                 .arg(rawValue(c.step), QString::fromUtf8(c.feature))));
    }
}

TEST(RuntimeActivationSteps, AStepWhoseSettingIsOffCompletesEvenWithoutItsFeature)
{
    Fixture fixture;
    AppContext nothing;
    RuntimeActivationSteps steps(nothing, fixture.host, fixture.defaults, {});
    // The steps whose setting is off when nothing is stored. The Ask hotkey step is not among
    // them, because its setting counts as on by default.
    for (const Step step : {Step::recordLaunchTelemetry, Step::startBrowserWatcher, Step::applyVoicePreference,
                            Step::prewarmFastSpeech}) {
        std::optional<bool> skipped;
        steps.runStep(step, UserRuntimeActivationGate::StepDone([&](std::exception_ptr, bool s) { skipped = s; }));
        ASSERT_TRUE(QM_PUMP_UNTIL(skipped.has_value()));
        // The setting is looked at before the feature: a step with nothing to do lacks nothing, so
        // it completes and writes no line about a missing feature.
        EXPECT_FALSE(*skipped) << rawValue(step).toStdString();
    }
    EXPECT_FALSE(test::logText().contains(QStringLiteral("Not part of this build: ")));
}

TEST(RuntimeActivationSteps, WithoutAnyFeatureOnlyTheApplicationsOwnStepsComplete)
{
    // Supplies only the host and the settings; the performer gets the empty context, so the
    // fixture's roles are never called.
    Fixture fixture;
    AppContext nothing;
    RuntimeActivationSteps steps(nothing, fixture.host, fixture.defaults, {});
    UserRuntimeActivationGate gate;
    bool finished = false;
    // No preparation has to be answered here, since there is no transcription role to ask for one,
    // so a plain wait is enough.
    gate.activate(true, steps.performer(), {}, [&](bool) { finished = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(finished));

    // Skipped steps do not degrade the gate: it becomes active although 11 steps were skipped.
    EXPECT_EQ(gate.state(), UserRuntimeActivationGate::State::active);
    const std::vector<Step> skipped{Step::sweepTemporaryFiles,     Step::installCrashReporter,
                                    Step::startResourcePressureMonitor, Step::attachDictation,
                                    Step::startDictation,          Step::attachListening,
                                    Step::registerListeningHotkey, Step::registerAskHotkey,
                                    Step::attachLiveCaptions,      Step::registerLiveCaptionsHotkey,
                                    Step::prepareSpeechAndBackgroundServices};
    // The vector is compared in order, so the gate must list skipped steps in the order it reached
    // them.
    EXPECT_EQ(gate.skippedSteps(), skipped);
    for (const Step step : skipped)
        EXPECT_FALSE(gate.hasCompleted(step)) << rawValue(step).toStdString();
    // Each step is either completed or skipped: 11 skipped and 6 completed make the 17 that
    // complete when nothing is missing.
    EXPECT_EQ(gate.completedSteps().size() + skipped.size(), allUserRuntimeActivationSteps.size());
    // Of the steps that completed, just these two had work to do, and they need only the host. The
    // others completed because their setting is off.
    EXPECT_EQ(fixture.host.calls(), (QStringList{"host.activateUpdater", "host.installMenuBar"}));
}

} // namespace
} // namespace qm
