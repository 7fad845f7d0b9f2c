// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupHarness.h"

#include "models/adaptive/AdaptiveModelAdmission.h"
#include "support/EventLoop.h"

namespace qm::test {

// Builds what tests of AdaptiveSetupController start from: a hardware snapshot, a plan put
// together by hand, a scan result that joins the two, and a harness that owns the controller with
// its settings and fakes. A test hands a scan result to scan(), which makes it the fake's answer
// and waits until the controller has applied it; install() then starts a run and waits for its
// end. Both throw std::runtime_error when that end does not come, so a test cannot go on with a
// half-prepared controller.
MacHardwareSnapshot largeComputer()
{
    MacHardwareSnapshot hardware;
    hardware.architecture = MacHardwareSnapshot::Architecture::arm64;
    hardware.chipName = QStringLiteral("Test chip");
    hardware.physicalMemoryBytes = quint64(64 * gib);
    hardware.metalDeviceName = QStringLiteral("Test GPU");
    hardware.metalRecommendedWorkingSetBytes = quint64(48 * gib);
    hardware.freeDiskBytes = 500 * gib;
    hardware.activeProcessorCount = 8;
    return hardware;
}

AdaptiveSetupPlan handPlan(const MacHardwareSnapshot& hardware, AdaptiveModelID speech, AdaptiveModelID languageModel,
                           std::optional<AdaptiveModelID> voice, const AdaptiveEngineAvailability& availability,
                           const AdaptiveModelIDs& installed)
{
    std::vector<AdaptiveModelID> ids{speech, languageModel};
    if (voice)
        ids.push_back(*voice);
    // The decisions are read back by position, so the order of ids matters: speech is 0, the
    // language model 1, and index 2 is touched only when a voice was given.
    const std::vector<AdaptiveModelDecision> decisions = adaptiveDecisions(ids, hardware, installed, availability);
    AdaptiveSetupPlan plan;
    // The tier is fixed and does not follow the hardware: largeComputer() with its 64 GiB gets
    // balanced16 too.
    plan.tier = AdaptiveHardwareTier::balanced16;
    plan.hardwareFingerprint = hardware.fingerprint();
    plan.whisperModel = decisions[0];
    plan.languageModel = decisions[1];
    if (voice)
        plan.textToSpeechModel = decisions[2];
    plan.contextTokens = 8192;
    plan.diskAdmission = planDiskAdmission(decisions, hardware, installed);
    return plan;
}

AdaptiveSetupPlan handPlan(const MacHardwareSnapshot& hardware, AdaptiveModelID speech, AdaptiveModelID languageModel,
                           std::optional<AdaptiveModelID> voice)
{
    // Leaves `installed` at its default, so the models are admitted as if none were on disk yet.
    return handPlan(hardware, speech, languageModel, voice, AllEnginesAvailable());
}

VerifiedScanResult scanResult(const AdaptiveSetupPlan& plan, const MacHardwareSnapshot& hardware,
                              AdaptiveModelIDs installed, AdaptiveModelIDs adoptable)
{
    VerifiedScanResult result;
    result.hardware = hardware;
    result.plan = plan;
    result.installedModelIDs = std::move(installed);
    result.adoptableModelIDs = std::move(adoptable);
    return result;
}

SetupHarness::SetupHarness(AdaptiveSetupController::Options options)
{
    AppSettingsRoles roles;
    roles.askBar = askBar;
    settings = std::make_unique<AppSettings>(defaults, keychain, std::move(roles));
    options.downloadCenter = &downloads;
    // A test may bring its own workers, but the download centre is replaced by the harness's in
    // any case.
    if (!options.workers)
        options.workers = &workers;
    controller = std::make_unique<AdaptiveSetupController>(*settings, dependencies, reporting, std::move(options));
}

SetupHarness::~SetupHarness()
{
    // Members are destroyed in reverse order, so `workers` would go before the controller that
    // uses it. Resetting here ends the controller while its pool, settings and downloads still
    // exist.
    controller.reset();
    // Lets the workers' last hops find the controller gone.
    drainMainThread();
}

void SetupHarness::scan(const VerifiedScanResult& result)
{
    // The lambda holds its own copy of the result, so later scans through the fake can still
    // return it after the caller's object is gone.
    dependencies->verifiedScan = [result](std::stop_token) { return result; };
    // Empty means the callback has not run; false means it ran and the scan was not applied.
    std::optional<bool> applied;
    if (!controller->rescan([&](bool done) { applied = done; }))
        throw std::runtime_error("scan refused");
    if (!QM_PUMP_UNTIL(applied.has_value()) || !*applied)
        throw std::runtime_error("scan not applied");
}

void SetupHarness::install(bool consent)
{
    if (consent)
        controller->grantInstallConsent(false);
    bool finished = false;
    // Connected before install() so that a finish signalled during the call itself is not missed.
    const QMetaObject::Connection connection = QObject::connect(
        controller.get(), &AdaptiveSetupController::installFinished, controller.get(), [&] { finished = true; });
    controller->install();
    const bool ended = bool(QM_PUMP_UNTIL(finished));
    // The slot writes to a local variable, so it is disconnected before either way out, the throw
    // included.
    QObject::disconnect(connection);
    if (!ended)
        throw std::runtime_error("install did not finish");
}

std::shared_ptr<QStringList> SetupHarness::recordNotes()
{
    auto notes = std::make_shared<QStringList>();
    // The slot and the caller share one list. Repeats in a row are dropped, but a note that comes
    // back later is kept: A, A, B, A is recorded as A, B, A.
    QObject::connect(controller.get(), &AdaptiveSetupController::progressChanged, controller.get(), [this, notes] {
        const QString note = controller->progressNote();
        if (notes->isEmpty() || notes->last() != note)
            notes->append(note);
    });
    return notes;
}

} // namespace qm::test
