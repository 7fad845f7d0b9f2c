// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupHarness.h"
#include "support/LoggedText.h"

#include "base/Clock.h"
#include "base/MainThreadWait.h"
#include "models/adaptive/SetupError.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/SettlingClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace qm {
namespace {

using namespace test;
using ID = AdaptiveModelID;
using Phase = AdaptiveSetupController::Phase;

const QString paused =
    u"Installation paused. What was already downloaded is kept — press Install to continue."_qs;
const QString profileChanged = u"The hardware profile changed during installation. Please rescan."_qs;

// Speech, language model and local voice, none on disk yet.
AdaptiveSetupPlan fullPlan(const MacHardwareSnapshot& hardware = largeComputer())
{
    return handPlan(hardware, ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3);
}

qint64 downloadFootprint(const AdaptiveSetupPlan& plan)
{
    qint64 bytes = 0;
    for (const AdaptiveModelDecision& decision : plan.allDecisions())
        bytes += std::max(decision.model.downloadBytes, decision.model.installedBytes);
    return bytes;
}

// One way a run ends: how the harness is arranged (a scan or none, and the
// fakes), whether the package was confirmed, and the phase, note, recorded
// failure and settings the run must end with.
struct FailureRow {
    const char* name;
    std::function<void(SetupHarness&)> arrange;
    bool consent;
    Phase phase;
    QString note;
    std::optional<QString> failedStep; // the "setup.failed" event, when one is recorded
    std::optional<QString> failedCode;
    bool settingsAsBefore;
};

void scanFull(SetupHarness& h)
{
    h.scan(scanResult(fullPlan(), largeComputer()));
}

// A step's work that throws `error`.
template <typename Error>
auto throwing(Error error)
{
    return [error](const FakeAdaptiveSetupDependencies::NoteSink&, std::stop_token) { throw error; };
}

void expectEnds(std::initializer_list<FailureRow> rows)
{
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        SetupHarness h;
        row.arrange(h);
        const AdaptiveSetupSettingsState before = h.settings->captureAdaptiveSettingsState();
        h.install(row.consent);

        EXPECT_EQ(h.controller->phase(), row.phase);
        EXPECT_EQ(h.controller->progressNote(), row.note);
        EXPECT_EQ(h.controller->failureMessage(), row.phase == Phase::failed ? row.note : QString());
        const QList<FakeAdaptiveSetupReporting::Event> failures = h.reporting->named(u"setup.failed"_qs);
        if (row.failedCode) {
            ASSERT_EQ(failures.size(), 1);
            EXPECT_EQ(failures[0].tags.value(u"step"_qs), *row.failedStep);
            EXPECT_EQ(failures[0].tags.value(u"code"_qs), *row.failedCode);
        } else {
            EXPECT_TRUE(failures.isEmpty());
        }
        EXPECT_EQ(h.settings->captureAdaptiveSettingsState() == before, row.settingsAsBefore);
        if (row.note.contains(u"Voice: system for now"_qs)) {
            EXPECT_EQ(h.settings->ttsEngineRaw(), u"system"_qs);
        }
        EXPECT_FALSE(h.controller->isInstallRunning());
        EXPECT_EQ(h.dependencies->mainThreadCalls(), QStringList());
    }
}

// Every way a run ends, from one starting point: a full plan scanned with
// nothing on disk, the settings at their defaults. First the ends before any
// step's work: no consent, no inventory, too little memory or disk, an
// adoption that fails.
TEST(AdaptiveInstallRun, EndsEachFailureBeforeTheStepsWithItsPhaseNoteCodeAndSettings)
{
    expectEnds({
        {"no consent", scanFull, false, Phase::failed,
         u"Confirm the recommended package before downloading local models."_qs, {}, {}, true},
        {"no verified inventory", [](SetupHarness&) {}, true, Phase::failed, profileChanged, {}, {}, true},
        {"speech model refused",
         [](SetupHarness& h) {
             MacHardwareSnapshot small = largeComputer();
             small.physicalMemoryBytes = quint64(4 * gib);
             h.scan(scanResult(fullPlan(small), small));
         },
         true, Phase::failed,
         AdaptiveAdmissionFailure::message(AdaptiveAdmissionFailure::insufficientRAM(quint64(6 * gib), quint64(4 * gib))),
         u"admission"_qs,
         u"ram.low"_qs, true},
        {"too little disk",
         [](SetupHarness& h) {
             MacHardwareSnapshot hardware = largeComputer();
             const AdaptiveSetupPlan plan = fullPlan(hardware);
             hardware.freeDiskBytes = downloadFootprint(plan) + 10 * gib - (3 * gib + gib / 5);
             h.scan(scanResult(plan, hardware));
         },
         true, Phase::failed, u"Not enough free space for this profile. Free at least 4 GB and rescan."_qs,
         u"validate"_qs, u"disk.low"_qs, true},
        {"too little disk, but nothing left to download",
         [](SetupHarness& h) {
             MacHardwareSnapshot hardware = largeComputer();
             const AdaptiveSetupPlan plan = fullPlan(hardware);
             hardware.freeDiskBytes = gib;
             h.dependencies->availableOffline = {ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3};
             h.scan(scanResult(plan, hardware));
         },
         true, Phase::installed, u"Local engines are installed and ready."_qs, {}, {}, false},
        {"adoption refused",
         [](SetupHarness& h) {
             h.dependencies->adoptionSucceeds = false;
             h.scan(scanResult(fullPlan(), largeComputer(), {}, {ID::gemma4E2B4Bit}));
         },
         // The adoption comes before the step begins: the event names the step before it.
         true, Phase::failed, u"The verified local model could not be registered. Rescan and try again."_qs,
         u"asr"_qs, u"model.adoptionFailed"_qs, true},
    });
}

// Then the ends a step's own work brings: a failure, a voice that falls back,
// settings changed meanwhile, a cancel.
TEST(AdaptiveInstallRun, EndsEachFailureOfAStepWithItsPhaseNoteCodeAndSettings)
{
    expectEnds({
        {"speech model not ready",
         [&](SetupHarness& h) {
             h.dependencies->speechWork = throwing(SetupError(u"The speech model could not be prepared."_qs,
                                                              u"speech.notReady"_qs));
             scanFull(h);
         },
         true, Phase::failed, u"The speech model could not be prepared."_qs, u"asr"_qs, u"speech.notReady"_qs, true},
        {"voice fails with a reason",
         [&](SetupHarness& h) {
             h.dependencies->voiceWork = throwing(std::runtime_error("The voice files are damaged."));
             scanFull(h);
         },
         true, Phase::installed,
         u"Speech and language AI are ready. Voice: system for now — The voice files are damaged."_qs, {}, {},
         false},
        {"voice fails with installer output",
         [&](SetupHarness& h) {
             h.dependencies->voiceWork = throwing(std::runtime_error("/usr/lib/site-packages/voice.whl"));
             scanFull(h);
         },
         true, Phase::installed,
         u"Speech and language AI are ready. Voice: system for now — the voice could not be set up. Read-aloud "
         u"uses the system voice; you can add the voice later in Models & Quality."_qs,
         {}, {}, false},
        {"engine unavailable at the end",
         [&](SetupHarness& h) {
             h.dependencies->speechWork = [&h](const auto&, std::stop_token) {
                 h.settings->setTranscriptionEngineRaw(u"nemotron35"_qs);
             };
             scanFull(h);
         },
         true, Phase::failed, u"The selected streaming speech model is not installed locally."_qs, u"tts"_qs,
         u"profile.notReady"_qs, true},
        {"profile rewritten meanwhile",
         [&](SetupHarness& h) {
             h.dependencies->languageModelWork = [&h](const auto&, std::stop_token) {
                 h.settings->setAdaptiveSetupHardwareFingerprint(u"another computer"_qs);
             };
             scanFull(h);
         },
         true, Phase::failed, profileChanged, u"tts"_qs, u"hardware.changed"_qs, true},
        {"cancelled during the language model's download",
         [&](SetupHarness& h) {
             h.dependencies->languageModelWork = [&h](const auto&, std::stop_token token) {
                 runOnMainThreadAndWait([&h] { h.controller->cancelInstall(); });
                 FakeAdaptiveSetupDependencies::waitForCancellation(token);
             };
             scanFull(h);
         },
         true, Phase::ready, paused, u"llm"_qs, u"cancelled"_qs, true},
    });
}

// A step that fails publishes the cause its error carries, whatever its
// words, or the one the words of another part's error name; a failure of no
// known cause publishes none.
TEST(AdaptiveInstallRun, AFailedStepPublishesTheCauseItsErrorCarries)
{
    const struct {
        std::exception_ptr error;
        std::optional<FailureCause> cause;
    } steps[] = {
        {std::make_exception_ptr(SetupError(u"pack 0x2f: E_FETCH"_qs, u"speech.notReady"_qs, FailureCause::downloadRefused)),
         FailureCause::downloadRefused},
        {std::make_exception_ptr(std::runtime_error("The network connection was lost.")), FailureCause::noNetwork},
        {std::make_exception_ptr(SetupError(u"pack 0x2f: E_FETCH"_qs, u"speech.notReady"_qs)), std::nullopt},
    };
    for (const auto& step : steps) {
        SetupHarness h;
        h.dependencies->speechWork = [error = step.error](const auto&, std::stop_token) { std::rethrow_exception(error); };
        scanFull(h);
        h.install();
        ASSERT_EQ(h.controller->phase(), Phase::failed);
        EXPECT_EQ(h.controller->state().failureCause, step.cause) << h.controller->failureMessage().toStdString();
    }
}

// A failed run says why in the log, not only that the phase became "failed":
// the step, the message and the failure code.
TEST(AdaptiveInstallRun, AFailedRunLogsItsCause)
{
    SetupHarness h;
    h.dependencies->speechWork = [](const FakeAdaptiveSetupDependencies::NoteSink&, std::stop_token) {
        throw SetupError(u"The download server could not be reached."_qs, u"network.offline"_qs);
    };
    h.scan(scanResult(fullPlan(), largeComputer()));
    h.install();
    ASSERT_EQ(h.controller->phase(), Phase::failed);
    const QString log = loggedLines();
    EXPECT_TRUE(log.contains(u"Adaptive setup failed at step asr: The download server could not be reached."_qs)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"failure code network.offline"_qs)) << log.toStdString();
}

TEST(AdaptiveInstallRun, PausedRunKeepsFinishedModelsSoTheNextRunReusesThem)
{
    SetupHarness h;
    h.dependencies->languageModelWork = [&h](const auto&, std::stop_token token) {
        runOnMainThreadAndWait([&h] { h.controller->cancelInstall(); });
        FakeAdaptiveSetupDependencies::waitForCancellation(token);
    };
    h.scan(scanResult(fullPlan(), largeComputer()));
    h.install();
    ASSERT_EQ(h.controller->phase(), Phase::ready);
    EXPECT_TRUE(h.controller->installedModelIDsAtLastScan().contains(ID::whisperSmall216MB));

    h.dependencies->languageModelWork = {};
    h.reporting->events.clear();
    h.install();
    EXPECT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_EQ(h.controller->progressNote(), u"Local engines are installed and ready."_qs);
    const QList<FakeAdaptiveSetupReporting::Event> steps = h.reporting->named(u"setup.step.finished"_qs);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].tags.value(u"outcome"_qs), u"reused"_qs);
    EXPECT_EQ(steps[0].numbers.value(u"bytes"_qs), 0.0);
    EXPECT_EQ(steps[1].tags.value(u"outcome"_qs), u"ok"_qs);
    EXPECT_TRUE(h.controller->isReadyToUse());
}

// A language model whose engine does not run here: the rest installs, the
// role is pinned as chosen by hand so its keys stay as they were, and the
// summary names the reason.
TEST(AdaptiveInstallRun, RefusedLanguageModelIsPinnedAndTheRestInstalls)
{
    SetupHarness h;
    const QString reason = u"This local AI model is not available on this platform."_qs;
    const MacHardwareSnapshot hardware = largeComputer();
    const RefusingAvailability noLanguageModel(AdaptiveModelRuntime::mlx, reason);
    h.scan(scanResult(handPlan(hardware, ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt, noLanguageModel,
                               {ID::whisperSmall216MB}),
                      hardware, {ID::whisperSmall216MB}));
    h.install();

    EXPECT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_EQ(h.controller->progressNote(), u"Installed what this computer can run — "_qs + reason);
    EXPECT_FALSE(h.settings->assistantEnabled());
    EXPECT_TRUE(h.settings->adaptiveLLMManualOverride());
    EXPECT_EQ(h.settings->ttsEngineRaw(), u"system"_qs);
    EXPECT_TRUE(h.settings->adaptiveSetupInstallCompleted());
    EXPECT_TRUE(h.controller->isReadyToUse());
    EXPECT_FALSE(h.dependencies->calls().join(u'\n').contains(u"preloadLanguageModel"_qs));
    const QList<FakeAdaptiveSetupReporting::Event> finished = h.reporting->named(u"setup.finished"_qs);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0].tags.value(u"unavailable"_qs), u"llm"_qs);
    EXPECT_EQ(finished[0].tags.value(u"roles"_qs), u"asr"_qs);
}

TEST(AdaptiveInstallRun, TwoInstallsInOneTurnStartOneRun)
{
    SetupHarness h;
    h.scan(scanResult(fullPlan(), largeComputer()));
    h.controller->grantInstallConsent(false);
    h.controller->install();
    h.controller->install();
    ASSERT_TRUE(QM_PUMP_UNTIL(!h.controller->isInstallRunning()));

    EXPECT_EQ(h.reporting->named(u"setup.started"_qs).size(), 1);
    EXPECT_EQ(h.dependencies->calls().filter(u"preloadSpeech"_qs).size(), 1);
    EXPECT_EQ(h.controller->phase(), Phase::installed);
}

// Two downloading steps of 1 GB and 3 GB share one bar by their bytes; the
// step's fraction never falls back and a technical note never shows.
TEST(AdaptiveInstallRun, ProgressWeighsStepsByTheirDownloadBytes)
{
    SetupHarness h;
    const MacHardwareSnapshot hardware = largeComputer();
    AdaptiveSetupPlan plan = handPlan(hardware, ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt);
    plan.whisperModel.model.downloadBytes = 1'000'000'000;
    plan.languageModel.model.downloadBytes = 3'000'000'000;

    QList<double> seen;
    QStringList notes;
    const auto item = [](const char* id, double fraction, const char* note) {
        return ModelDownloadCenter::Item{QString::fromLatin1(id), {}, fraction, QString::fromUtf8(note), {}, {}};
    };
    h.dependencies->languageModelWork = [&](const auto&, std::stop_token) {
        runOnMainThreadAndWait([&] {
            seen.append(h.controller->progressFraction());
            for (double fraction : {0.5, 0.4, 1.3}) {
                h.downloads.setItems({item("whisper", 0.1, "Old step"), item("mlx", fraction, "Downloading AI…")});
                seen.append(h.controller->progressFraction());
            }
            h.downloads.setItems({item("mlx", 1.0, "/tmp/cache/model.safetensors")});
            notes.append(h.controller->progressNote());
        });
    };
    h.scan(scanResult(plan, hardware));
    h.install();

    EXPECT_EQ(seen, (QList<double>{0.25, 0.625, 0.625, 1.0}));
    EXPECT_EQ(notes, QStringList{u"Downloading AI…"_qs});
}

// The studio voice's engine fails its check after installing: the voice is
// skipped, the speech server still starts, and the run succeeds.
TEST(AdaptiveInstallRun, StudioVoiceEngineThatFailsVerificationFallsBackToTheSystemVoice)
{
    SetupHarness h;
    h.dependencies->runtimeVerified = false;
    h.dependencies->runtimeInstallFailure = u"The voice engine could not be installed."_qs;
    const MacHardwareSnapshot hardware = largeComputer();
    h.scan(scanResult(handPlan(hardware, ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::qwen3TTS06B), hardware));
    h.install();

    EXPECT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_EQ(h.controller->progressNote(),
              u"Speech and language AI are ready. Voice: system for now — The voice engine could not be installed."_qs);
    EXPECT_EQ(h.settings->ttsEngineRaw(), u"system"_qs);
    EXPECT_FALSE(h.controller->isQwenRuntimeVerifiedAtLastScan());
    EXPECT_TRUE(h.controller->verifiedQwenRepositoriesAtLastScan().contains(
        AdaptiveModelSpec::spec(ID::qwen3TTS06B).repository));
    const QStringList calls = h.dependencies->calls();
    EXPECT_TRUE(calls.contains(u"adaptive.installQwenVoiceRuntime"_qs));
    EXPECT_TRUE(calls.contains(u"adaptive.startQwenSpeechSidecar"_qs));
    EXPECT_FALSE(calls.contains(u"adaptive.reapplyQwenVoicePreference"_qs));
}

// The keys the user chose by hand stay out of the run when asked to keep them.
TEST(AdaptiveInstallRun, PreservedManualRolesAreNotInstalled)
{
    SetupHarness h;
    h.settings->setAdaptiveTTSManualOverride(true);
    h.settings->setTtsEngineRaw(u"system"_qs);
    h.scan(scanResult(fullPlan(), largeComputer()));
    h.controller->grantInstallConsent(true);
    h.install(false);

    EXPECT_EQ(h.controller->phase(), Phase::installed);
    const QStringList calls = h.dependencies->calls();
    EXPECT_FALSE(calls.join(u'\n').contains(u"preloadVoice"_qs));
    EXPECT_FALSE(calls.contains(u"adaptive.reapplyQwenVoicePreference"_qs));
    EXPECT_TRUE(h.settings->adaptiveTTSManualOverride());
    EXPECT_EQ(h.settings->ttsEngineRaw(), u"system"_qs);
    EXPECT_EQ(h.reporting->named(u"setup.started"_qs).value(0).tags.value(u"roles"_qs), u"asr+llm"_qs);
}

// Destroying the controller while a run waits in a dependency (quitting
// mid-download) is a cancellation: the settings the run wrote go back, also
// what the step wrote while stopping, and the run touches nothing afterwards.
TEST(AdaptiveInstallRun, DestroyingTheControllerMidRunPutsTheSettingsBack)
{
    SetupHarness h;
    std::atomic<bool> entered = false;
    h.dependencies->languageModelWork = [&](const auto&, std::stop_token token) {
        entered = true;
        try {
            FakeAdaptiveSetupDependencies::waitForCancellation(token);
        } catch (const CancellationError&) {
            runOnMainThreadAndWait([&h] { h.settings->setWhisperModelRaw(u"written while stopping"_qs); });
            throw;
        }
    };
    h.scan(scanResult(fullPlan(), largeComputer()));
    const AdaptiveSetupSettingsState before = h.settings->captureAdaptiveSettingsState();
    h.controller->grantInstallConsent(false);
    h.controller->install();
    ASSERT_TRUE(QM_PUMP_UNTIL(entered.load()));
    ASSERT_FALSE(h.settings->captureAdaptiveSettingsState() == before); // the plan is written

    h.controller.reset();
    EXPECT_TRUE(h.settings->captureAdaptiveSettingsState() == before);
    // The run holds the dependencies until it has ended.
    ASSERT_TRUE(QM_PUMP_UNTIL(h.dependencies.use_count() == 1));
    EXPECT_TRUE(h.settings->captureAdaptiveSettingsState() == before);
    EXPECT_TRUE(h.reporting->named(u"setup.failed"_qs).isEmpty());
}

// Destroying the controller asks its workers to stop and waits for them, so
// none outlives it (or the application); one that ignores the request only
// delays the destruction by a bounded time.
TEST(AdaptiveInstallRun, DestroyingTheControllerWaitsBrieflyForItsWorkers)
{
    const struct {
        const char* name;
        bool honoursStop;
    } cases[] = {{"worker that stops", true}, {"worker that ignores the stop", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupHarness h;
        Gate release;
        std::atomic<bool> entered = false;
        std::atomic<bool> ended = false;
        h.dependencies->languageModelWork = [&, honoursStop = c.honoursStop](const auto&, std::stop_token token) {
            struct End {
                std::atomic<bool>& ended;
                ~End() { ended = true; }
            } end{ended};
            entered = true;
            if (honoursStop)
                FakeAdaptiveSetupDependencies::waitForCancellation(token);
            release.pass();
        };
        h.scan(scanResult(fullPlan(), largeComputer()));
        h.controller->grantInstallConsent(false);
        h.controller->install();
        ASSERT_TRUE(QM_PUMP_UNTIL(entered.load()));

        QElapsedTimer destroying;
        destroying.start();
        h.controller.reset();
        EXPECT_LT(destroying.elapsed(), 5000);
        EXPECT_EQ(ended.load(), c.honoursStop);
        release.open();
        ASSERT_TRUE(QM_PUMP_UNTIL(h.dependencies.use_count() == 1));
    }
}

// Quitting the application pauses a running install the usual way (settings
// back, phase ready) and waits for its worker before the event loop ends.
TEST(AdaptiveInstallRun, QuittingPausesTheRunAndWaitsForIt)
{
    SetupHarness h;
    std::atomic<bool> entered = false;
    std::atomic<bool> ended = false;
    h.dependencies->languageModelWork = [&](const auto&, std::stop_token token) {
        entered = true;
        try {
            FakeAdaptiveSetupDependencies::waitForCancellation(token);
        } catch (...) {
            ended = true;
            throw;
        }
    };
    h.scan(scanResult(fullPlan(), largeComputer()));
    const AdaptiveSetupSettingsState before = h.settings->captureAdaptiveSettingsState();
    h.controller->grantInstallConsent(false);
    h.controller->install();
    ASSERT_TRUE(QM_PUMP_UNTIL(entered.load()));

    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(h.controller->phase(), Phase::ready);
    EXPECT_EQ(h.controller->progressNote(), paused);
    EXPECT_TRUE(h.settings->captureAdaptiveSettingsState() == before);
}

// The studio voice's engine reports no progress of its own: a worker
// estimates it every 1.2 s on the controller's clock while the engine
// installs, and stops when the step ends.
TEST(AdaptiveInstallRun, RuntimeInstallIsEstimatedEveryIntervalUntilTheStepEnds)
{
    SettlingClock clock;
    std::atomic<int> estimates = 0;
    QString estimatedFolder;
    AdaptiveSetupController::Options options;
    options.clock = &clock;
    options.runtimeInstallEstimate = [&](const QString& folder) {
        estimatedFolder = folder;
        return std::function<double()>([&] {
            ++estimates;
            return 0.5;
        });
    };
    SetupHarness h(options);
    h.dependencies->runtimeFolder = u"/runtime"_qs;
    h.dependencies->runtimeVerified = false;
    QList<int> seen;
    h.dependencies->runtimeInstallWork = [&] {
        // The estimator estimates, then sleeps on the clock until the next time.
        EXPECT_TRUE(clock.waitForSleepers(1));
        clock.advance(std::chrono::milliseconds(1100)); // it looks and sleeps on
        seen.append(estimates);
        clock.advance(std::chrono::milliseconds(100)); // it wakes, estimates and sleeps again
        EXPECT_TRUE(clock.waitForSleepers(1));
        seen.append(estimates);
    };
    const MacHardwareSnapshot hardware = largeComputer();
    h.scan(scanResult(handPlan(hardware, ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::qwen3TTS06B), hardware));
    h.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(clock.sleepers() == 0));
    clock.advance(std::chrono::seconds(10));

    EXPECT_EQ(seen, (QList<int>{1, 2}));
    EXPECT_EQ(estimates, 2);
    EXPECT_EQ(estimatedFolder, u"/runtime"_qs);
}

} // namespace
} // namespace qm
