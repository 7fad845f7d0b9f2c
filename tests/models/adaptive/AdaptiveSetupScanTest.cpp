// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupHarness.h"

#include "core/settings/SettingsKeys.h"
#include "models/RegionalModelDownloader.h"
#include "models/adaptive/MacHardwareScanError.h"
#include "models/adaptive/SetupError.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Gate.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace qm {
namespace {

using namespace test;
using ID = AdaptiveModelID;
using Phase = AdaptiveSetupController::Phase;

const QString linuxNotice = u"Quillmarsh's local AI assistant is not available on Linux yet. Transcription and "
                            u"read-aloud work on this computer."_qs;

AdaptiveSetupPlan fullPlan()
{
    return handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3);
}

TEST(AdaptiveSetupScan, SetupNeededEndsReadyAndReportsTheOpeningOnce)
{
    AdaptiveSetupController::Options options;
    options.isSpeechDownloadIncomplete = [](const QString& model) { return model == u"openai_whisper-small_216MB"_qs; };
    SetupHarness h(options);
    MacHardwareSnapshot hardware = largeComputer();
    hardware.freeDiskBytes = 1'610'612'736; // 1.5 GiB
    VerifiedScanResult result = scanResult(fullPlan(), hardware);
    result.nemotronVerifiedDirectory = u"/models/nemotron"_qs;
    h.scan(result);

    EXPECT_EQ(h.controller->phase(), Phase::ready);
    EXPECT_EQ(h.controller->progressNote(), QString());
    EXPECT_EQ(h.controller->unsupportedNotice(), linuxNotice);
    EXPECT_TRUE(h.controller->isSetupRequired());
    EXPECT_TRUE(h.controller->hasResumableSpeechDownload());
    EXPECT_EQ(h.controller->plan(), result.plan);
    EXPECT_TRUE(h.dependencies->calls().contains(u"adaptive.markNemotronVerified /models/nemotron"_qs));
    // Recorded with the applied result, on the main thread.
    EXPECT_EQ(h.dependencies->mainThreadCalls(), QStringList{u"markNemotronVerified /models/nemotron"_qs});
    const QList<FakeAdaptiveSetupReporting::Event> opened = h.reporting->named(u"setup.opened"_qs);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].numbers.value(u"freeDiskGB"_qs), 1.0);
    EXPECT_EQ(opened[0].numbers.value(u"quotedBytes"_qs), double(h.controller->pendingDownloadTotal()));
    EXPECT_EQ(opened[0].tags, (QMap<QString, QString>{{u"tier"_qs, u"balanced16"_qs},
                                                       {u"runnable"_qs, u"no"_qs},
                                                       {u"resume"_qs, u"yes"_qs}}));

    h.scan(result);
    EXPECT_EQ(h.reporting->named(u"setup.opened"_qs).size(), 1);
}

TEST(AdaptiveSetupScan, NoticeFollowsTheLanguageModelEngineAndTheArchitecture)
{
    using Arch = MacHardwareSnapshot::Architecture;
    const struct {
        bool hasLanguageModelEngine;
        Arch architecture;
        QString notice;
    } cases[] = {
        {false, Arch::arm64, linuxNotice},
        // The engine runs on the processor: no architecture is turned away.
        {true, Arch::x86_64, QString()},
        {true, Arch::arm64, QString()},
    };
    for (const auto& c : cases) {
        AdaptiveSetupController::Options options;
        options.hasLanguageModelEngine = c.hasLanguageModelEngine;
        SetupHarness h(options);
        MacHardwareSnapshot hardware = largeComputer();
        hardware.architecture = c.architecture;
        h.scan(scanResult(fullPlan(), hardware));
        EXPECT_EQ(h.controller->unsupportedNotice(), c.notice);
    }
}

// Settings as a finished install on `hardware` left them, with the small
// Whisper model chosen and the assistant off.
void completeProfile(AppSettings& settings, const MacHardwareSnapshot& hardware)
{
    settings.setAdaptiveSetupSchemaVersion(7);
    settings.setAdaptiveSetupHardwareFingerprint(hardware.fingerprint());
    settings.setAdaptiveSetupInstallCompleted(true);
    settings.setWhisperModelRaw(u"openai_whisper-small_216MB"_qs);
    settings.setAssistantEnabled(false);
}

TEST(AdaptiveSetupScan, CompletedProfileWithAvailableEnginesEndsInstalledWithoutOpening)
{
    SetupHarness h;
    const MacHardwareSnapshot hardware = largeComputer();
    completeProfile(*h.settings, hardware);
    h.scan(scanResult(fullPlan(), hardware, {ID::whisperSmall216MB}));

    EXPECT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_TRUE(h.controller->isReadyToUse());
    EXPECT_FALSE(h.controller->isSetupRequired());
    EXPECT_TRUE(h.reporting->named(u"setup.opened"_qs).isEmpty());
}

// Other areas see the controller through its role, one snapshot per
// `changed`. A scan that finds a finished setup never shows its verified
// inventory still marked as needing setup (the window would flash the setup
// screen), and a failed scan's message reaches the snapshot.
TEST(AdaptiveSetupScan, TheRoleFollowsAScanInConsistentSnapshots)
{
    SetupHarness h;
    const MacHardwareSnapshot hardware = largeComputer();
    completeProfile(*h.settings, hardware);
    AdaptiveSetupControl& role = *h.controller;
    QList<AdaptiveSetupControl::State> seen;
    QObject::connect(&role, &AdaptiveSetupControl::changed, [&] { seen.append(role.state()); });

    h.scan(scanResult(fullPlan(), hardware, {ID::whisperSmall216MB}));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first().phase, Phase::scanning);
    for (const AdaptiveSetupControl::State& state : seen)
        EXPECT_FALSE(state.hasVerifiedInventory && state.isSetupRequired) << int(state.phase);
    EXPECT_EQ(seen.last().phase, Phase::installed);
    EXPECT_TRUE(seen.last().hasVerifiedInventory);
    EXPECT_TRUE(seen.last().progressNote.isEmpty());

    const QString message = u"Could not determine free disk capacity for /home/user."_qs;
    h.dependencies->verifiedScan = [message](std::stop_token) -> VerifiedScanResult {
        throw SetupError(message, u"disk.unknown"_qs);
    };
    bool ended = false;
    role.scanInstalledComponents([&] { ended = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(ended));
    EXPECT_EQ(seen.last().phase, Phase::failed);
    EXPECT_EQ(seen.last().failureMessage, message);
    EXPECT_FALSE(seen.last().hasVerifiedInventory);
}

// The snapshot says why the plan refuses the language model's engine, so the
// window never offers an assistant that cannot run; a plan that admits it
// clears the reason.
TEST(AdaptiveSetupScan, TheRoleSaysWhyTheLanguageModelCannotRun)
{
    SetupHarness h;
    const MacHardwareSnapshot hardware = largeComputer();
    AdaptiveSetupPlan refused = fullPlan();
    refused.languageModel.admission.failures.push_back(
        AdaptiveAdmissionFailure::engineUnavailable(u"This local AI model is not available on this platform."_qs));
    h.scan(scanResult(refused, hardware, {ID::whisperSmall216MB}));
    const AdaptiveSetupControl& role = *h.controller;
    EXPECT_EQ(role.state().languageModelUnavailableReason, u"This local AI model is not available on this platform."_qs);

    h.scan(scanResult(fullPlan(), hardware, {ID::whisperSmall216MB}));
    EXPECT_TRUE(role.state().languageModelUnavailableReason.isEmpty());
}

TEST(AdaptiveSetupScan, FailingScanAfterASuccessfulOneLeavesNothingBehind)
{
    SetupHarness h;
    h.scan(scanResult(fullPlan(), largeComputer(), {ID::whisperSmall216MB}));
    const QString message = u"Could not determine free disk capacity for /home/user."_qs;
    h.dependencies->verifiedScan = [message](std::stop_token) -> VerifiedScanResult {
        throw SetupError(message, u"disk.unknown"_qs);
    };
    std::optional<bool> applied;
    ASSERT_TRUE(h.controller->rescan([&](bool done) { applied = done; }));
    ASSERT_TRUE(QM_PUMP_UNTIL(applied.has_value()));

    EXPECT_FALSE(*applied);
    EXPECT_EQ(h.controller->phase(), Phase::failed);
    EXPECT_EQ(h.controller->failureMessage(), message);
    EXPECT_EQ(h.controller->progressNote(), message);
    EXPECT_FALSE(h.controller->hardware());
    EXPECT_FALSE(h.controller->plan());
    EXPECT_FALSE(h.controller->hasVerifiedInventory());
    EXPECT_TRUE(h.controller->installedModelIDsAtLastScan().empty());
    EXPECT_EQ(h.controller->unsupportedNotice(), QString());
    const QList<FakeAdaptiveSetupReporting::Event> failed = h.reporting->named(u"setup.failed"_qs);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].tags, (QMap<QString, QString>{{u"step"_qs, u"scan"_qs}, {u"code"_qs, u"disk.unknown"_qs}}));
    EXPECT_EQ(h.reporting->operationFailures, QStringList{u"disk.unknown"_qs});
}

// A failure publishes the cause its error carries, whatever its words; the
// words of an error that carries none (another part's) are read once as the
// setup fails; a failure of no known cause and a later scan that succeeds
// publish none.
TEST(AdaptiveSetupScan, AFailuresKnownCauseIsPublishedWithItsMessage)
{
    SetupHarness h;
    using DownloadError = RegionalModelDownloader::DownloadError;
    const QString technical = u"scan 0x2f: E_FETCH"_qs;
    const struct {
        const char* name;
        std::exception_ptr error;
        QString message;
        std::optional<FailureCause> cause;
    } cases[] = {
        {"no known cause",
         std::make_exception_ptr(SetupError(u"Could not determine free disk capacity for /home/user."_qs,
                                            u"scan.failed"_qs)),
         u"Could not determine free disk capacity for /home/user."_qs, std::nullopt},
        {"a cause the setup's error carries",
         std::make_exception_ptr(SetupError(technical, u"scan.failed"_qs, FailureCause::noNetwork)), technical,
         FailureCause::noNetwork},
        {"the model host's refusal", std::make_exception_ptr(DownloadError::httpStatus(403)),
         u"The model server returned HTTP 403."_qs, FailureCause::downloadRefused},
        {"another status of the model host", std::make_exception_ptr(DownloadError::httpStatus(500)),
         u"The model server returned HTTP 500."_qs, std::nullopt},
        {"the network's words", std::make_exception_ptr(std::runtime_error("The network connection was lost.")),
         u"The network connection was lost."_qs, FailureCause::noNetwork},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.dependencies->verifiedScan = [error = c.error](std::stop_token) -> VerifiedScanResult {
            std::rethrow_exception(error);
        };
        std::optional<bool> applied;
        ASSERT_TRUE(h.controller->rescan([&](bool done) { applied = done; }));
        ASSERT_TRUE(QM_PUMP_UNTIL(applied.has_value()));
        EXPECT_EQ(h.controller->state().failureMessage, c.message);
        EXPECT_EQ(h.controller->state().failureCause, c.cause);
    }
    h.scan(scanResult(fullPlan(), largeComputer(), {ID::whisperSmall216MB}));
    EXPECT_NE(h.controller->phase(), Phase::failed);
    EXPECT_FALSE(h.controller->state().failureCause.has_value());
}

// The hardware scan's own error reaches the screen in the interface language,
// not as the English text it carries for the log.
TEST(AdaptiveSetupScan, UnreadableFreeSpaceIsShownInTheInterfaceLanguage)
{
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    SetupHarness h;
    h.dependencies->verifiedScan = [](std::stop_token) -> VerifiedScanResult {
        throw MacHardwareScanError(u"/home/user"_qs);
    };
    std::optional<bool> applied;
    ASSERT_TRUE(h.controller->rescan([&](bool done) { applied = done; }));
    ASSERT_TRUE(QM_PUMP_UNTIL(applied.has_value()));

    EXPECT_EQ(h.controller->phase(), Phase::failed);
    EXPECT_EQ(h.controller->failureMessage(), u"Не удалось определить свободное место на диске для /home/user."_qs);
    EXPECT_EQ(h.controller->progressNote(), h.controller->failureMessage());
    UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name());
}

TEST(AdaptiveSetupScan, ScanIsRefusedWhileScanningOrInstalling)
{
    SetupHarness h;
    Gate scanGate;
    const VerifiedScanResult result = scanResult(fullPlan(), largeComputer());
    h.dependencies->verifiedScan = [&](std::stop_token) {
        scanGate.pass();
        return result;
    };
    std::optional<bool> first;
    ASSERT_TRUE(h.controller->rescan([&](bool applied) { first = applied; }));
    EXPECT_FALSE(h.controller->rescan());
    EXPECT_EQ(h.controller->phase(), Phase::scanning);
    EXPECT_EQ(h.controller->progressNote(), u"Checking this computer…"_qs);
    scanGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(first.has_value()));
    EXPECT_TRUE(*first);

    Gate speechGate;
    h.dependencies->speechWork = [&](const auto&, std::stop_token) { speechGate.pass(); };
    h.controller->grantInstallConsent(false);
    h.controller->install();
    ASSERT_TRUE(QM_PUMP_UNTIL(h.controller->phase() == Phase::installing));
    EXPECT_FALSE(h.controller->rescan());
    h.controller->keepCurrentSettings();
    EXPECT_EQ(h.controller->phase(), Phase::installing);
    speechGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(!h.controller->isInstallRunning()));
    EXPECT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_TRUE(h.reporting->named(u"setup.declined"_qs).isEmpty());
}

// The run is stored at once but reaches `installing` some hops later: from the
// first call on, a scan, keeping the current settings and a new consent are
// refused, and an install is refused while a scan runs.
TEST(AdaptiveSetupScan, InstallAndScanExcludeEachOtherFromTheFirstCall)
{
    SetupHarness h;
    h.settings->setAdaptiveTTSManualOverride(true);
    const VerifiedScanResult result = scanResult(fullPlan(), largeComputer());
    h.scan(result);
    h.controller->grantInstallConsent(false);
    h.controller->install();
    EXPECT_FALSE(h.controller->rescan());
    h.controller->keepCurrentSettings();
    h.controller->grantInstallConsent(true); // would keep the voice chosen by hand out of this run
    ASSERT_TRUE(QM_PUMP_UNTIL(!h.controller->isInstallRunning()));

    EXPECT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_EQ(h.reporting->named(u"setup.started"_qs).size(), 1);
    EXPECT_TRUE(h.reporting->named(u"setup.declined"_qs).isEmpty());
    EXPECT_EQ(h.dependencies->calls().filter(u"scanAndPlanInBackground"_qs).size(), 1);
    EXPECT_EQ(h.dependencies->calls().filter(u"preloadVoice"_qs).size(), 1);

    Gate scanGate;
    h.dependencies->verifiedScan = [&](std::stop_token) {
        scanGate.pass();
        return result;
    };
    std::optional<bool> applied;
    ASSERT_TRUE(h.controller->rescan([&](bool done) { applied = done; }));
    h.controller->install();
    EXPECT_FALSE(h.controller->isInstallRunning());
    scanGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(applied.has_value()));
    EXPECT_TRUE(*applied);
    EXPECT_EQ(h.reporting->named(u"setup.started"_qs).size(), 1);
}

TEST(AdaptiveSetupScan, CancelledScanPutsTheScreenBackAndItsLateResultChangesNothing)
{
    SetupHarness h;
    const AdaptiveSetupPlan firstPlan = fullPlan();
    h.scan(scanResult(firstPlan, largeComputer()));
    h.install(false); // fails: the screen now shows the consent message
    const QString shown = h.controller->progressNote();
    ASSERT_EQ(h.controller->phase(), Phase::failed);

    Gate lateGate;
    AdaptiveSetupPlan laterPlan = firstPlan;
    laterPlan.tier = AdaptiveHardwareTier::max64;
    VerifiedScanResult late = scanResult(laterPlan, largeComputer(), {ID::whisperSmall216MB});
    late.nemotronVerifiedDirectory = u"/models/nemotron"_qs;
    std::atomic<bool> returned = false;
    h.dependencies->verifiedScan = [&](std::stop_token) {
        lateGate.pass(); // ignores the stop: its result arrives late
        returned = true;
        return late;
    };
    std::stop_source cancel;
    QList<bool> outcomes;
    // With no worker running, only the harness and the controller hold the dependencies.
    const long withoutWorkers = 2;
    ASSERT_TRUE(QM_PUMP_UNTIL(h.dependencies.use_count() == withoutWorkers));
    ASSERT_TRUE(h.controller->rescan([&](bool applied) { outcomes.append(applied); }, cancel.get_token()));
    cancel.request_stop();
    ASSERT_TRUE(QM_PUMP_UNTIL(!outcomes.isEmpty()));
    EXPECT_EQ(h.controller->phase(), Phase::failed);
    EXPECT_EQ(h.controller->progressNote(), shown);
    EXPECT_EQ(h.controller->failureMessage(), shown);

    lateGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(returned.load()));
    // A result that changes nothing gives no sign to wait for: once the scan's
    // worker has let go of the dependencies, its hop is queued or has run.
    ASSERT_TRUE(QM_PUMP_UNTIL(h.dependencies.use_count() == withoutWorkers));
    test::drainMainThread();
    EXPECT_EQ(h.controller->plan(), firstPlan);
    EXPECT_TRUE(h.controller->installedModelIDsAtLastScan().empty());
    EXPECT_EQ(h.controller->phase(), Phase::failed);
    EXPECT_EQ(outcomes, QList<bool>{false});
    EXPECT_TRUE(h.dependencies->calls().filter(u"markNemotronVerified"_qs).isEmpty());
}

// A cancel that lands while the scan's result is handed back either wins
// (nothing applied, the screen put back) or comes too late (the result
// stays): an applied result is never rolled back. The cancel's moment varies
// over many scans so that some land in the hand-over; every tenth comes only
// once the result was handed back, so the late side is met however fast the
// racing thread runs (an instrumented build's cancel won every race).
TEST(AdaptiveSetupScan, CancelRacingTheResultNeverUndoesAnAppliedScan)
{
    SetupHarness h;
    const VerifiedScanResult result = scanResult(fullPlan(), largeComputer());
    const QString before = u"Before the scan"_qs;
    int appliedScans = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        h.controller->fail({before, std::nullopt});
        std::stop_source cancel;
        std::atomic<bool> returning = false;
        std::atomic<bool> handedBack = false;
        const bool late = round % 10 == 9;
        std::thread canceller([&, late, spins = round * 37 % 4000] {
            while (!(late ? handedBack.load() : returning.load()))
                std::this_thread::yield();
            for (volatile int i = 0; i < spins; ++i) {
            }
            cancel.request_stop();
        });
        h.dependencies->verifiedScan = [&](std::stop_token) {
            returning = true;
            return result;
        };
        std::optional<bool> applied;
        ASSERT_TRUE(h.controller->rescan(
            [&](bool done) {
                applied = done;
                handedBack = true;
            },
            cancel.get_token()));
        ASSERT_TRUE(QM_PUMP_UNTIL(applied.has_value()));
        canceller.join();
        // A cancel posted by the racing thread arrives after its request.
        test::drainMainThread();
        ASSERT_TRUE(QM_PUMP_UNTIL(h.controller->phase() != Phase::scanning));
        test::drainMainThread();

        if (late)
            EXPECT_TRUE(*applied) << "a cancel after the hand-over came too late to win";
        if (*applied) {
            ++appliedScans;
            EXPECT_EQ(h.controller->phase(), Phase::ready);
            EXPECT_EQ(h.controller->plan(), result.plan);
        } else {
            EXPECT_EQ(h.controller->phase(), Phase::failed);
            EXPECT_EQ(h.controller->failureMessage(), before);
        }
    }
    EXPECT_GT(appliedScans, 0);
}

// A controller destroyed mid-scan still tells the caller, once, that the
// scan was not applied; the scan's end afterwards reaches nobody.
TEST(AdaptiveSetupScan, DestroyingTheControllerMidScanEndsTheScanNotApplied)
{
    SetupHarness h;
    std::atomic<bool> entered = false;
    h.dependencies->verifiedScan = [&](std::stop_token token) -> VerifiedScanResult {
        entered = true;
        FakeAdaptiveSetupDependencies::waitForCancellation(token);
    };
    QList<bool> outcomes;
    ASSERT_TRUE(h.controller->rescan([&](bool applied) { outcomes.append(applied); }));
    ASSERT_TRUE(QM_PUMP_UNTIL(entered.load()));

    h.controller.reset();
    EXPECT_EQ(outcomes, QList<bool>{false});
    ASSERT_TRUE(QM_PUMP_UNTIL(h.dependencies.use_count() == 1));
    test::drainMainThread();
    EXPECT_EQ(outcomes, QList<bool>{false});
}

} // namespace
} // namespace qm
