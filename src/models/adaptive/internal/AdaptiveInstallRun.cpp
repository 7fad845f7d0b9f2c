// SPDX-License-Identifier: GPL-3.0-or-later
// The install run: takes the plan of the last scan role by role, reuses or
// adopts what is on disk, installs the rest through the dependencies, keeps
// one progress bar and note, and ends installed, paused (settings put back)
// or failed (settings put back) with one sentence.
#include "models/adaptive/internal/AdaptiveInstallRun.h"

#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveSetupDependencies.h"
#include "models/adaptive/AdaptiveSetupReporting.h"
#include "models/adaptive/SetupError.h"
#include "models/adaptive/TelemetryFailureCode.h"
#include "models/adaptive/internal/AdaptiveRoleCodes.h"
#include "models/adaptive/internal/AdaptiveSetupJobs.h"
#include "models/adaptive/internal/InstallSummaryNote.h"
#include "models/adaptive/internal/SetupErrorText.h"

#include <cmath>
#include <limits>

namespace qm {

namespace {

using Role = AdaptiveModelRole;
using Phase = AdaptiveSetupController::Phase;

// Binary gigabyte, 1,073,741,824 bytes. The free disk figure in `setup.started` is rounded down to
// it, the shortfall in preflight() is rounded up.
constexpr qint64 gibibyte = qint64(1) << 30;

// Decisions that share a role, such as the studio voice and its fallback, give that role once.
AdaptiveModelRoles rolesOf(const std::vector<AdaptiveModelDecision>& decisions)
{
    AdaptiveModelRoles roles;
    for (const AdaptiveModelDecision& decision : decisions)
        roles.insert(decision.model.role);
    return roles;
}

// Both conditions count: other voice models take the preloadVoice() path in takeStep(), and only
// these go through installStudioVoice().
bool isStudioVoice(const AdaptiveModelSpec& model)
{
    return model.role == Role::textToSpeech && model.runtime == AdaptiveModelRuntime::mlxAudioSidecar;
}

// A negative size counts as 0, so it can neither shrink the total summed in begin() nor give a
// step a negative weight.
qint64 stepWeight(const AdaptiveModelSpec& model)
{
    return std::max<qint64>(model.downloadBytes, 0);
}

QString profileChangedText()
{
    return localizedFromDefaults(QStringLiteral("The hardware profile changed during installation. Please rescan."));
}

} // namespace

void AdaptiveInstallRun::start(Controller& controller, std::stop_token token)
{
    // The constructor is private, so make_shared cannot be used. The worker's lambda holds the
    // run, which keeps it alive until execute() has returned.
    auto run = std::shared_ptr<AdaptiveInstallRun>(new AdaptiveInstallRun(controller, std::move(token)));
    // The task's stop is the one `token` comes from; a drain or the quit stops it too.
    const std::shared_ptr<Controller::InstallTask>& task = controller.m_installTask;
    // The aliasing pointer points at the stop source inside the task but shares ownership of the
    // whole task, so the source stays valid for the worker even after the controller lets go of
    // m_installTask.
    controller.startWorker(std::shared_ptr<std::stop_source>(task, &task->stop), [run] { run->execute(); });
}

// The dependencies are shared and the callback is held by the run, so blocking calls need no live
// controller. The clock is kept by reference and must outlive the run.
AdaptiveInstallRun::AdaptiveInstallRun(Controller& controller, std::stop_token token)
    : m_controller(&controller), m_dependencies(controller.m_dependencies), m_token(std::move(token)),
      m_clock(*controller.m_options.clock),
      m_isSpeechDownloadIncomplete(controller.m_options.isSpeechDownloadIncomplete)
{
}

// Two layers of handling: from preflight() on, an error goes to endWithError(), which restores the
// settings. The steps before that change no settings and show their own failure, returning
// Outcome::ended. Both ways still reach installEnded().
void AdaptiveInstallRun::execute()
{
    try {
        if (takeConsentAndPlan() == Outcome::proceed) {
            choose();
            if (refuseBlockedSpeech() == Outcome::proceed) {
                begin();
                try {
                    preflight();
                    applySettings();
                    for (const AdaptiveModelDecision& decision : m_installable)
                        takeStep(decision);
                    complete();
                } catch (const ControllerGone&) {
                    // A destroyed controller is not an install failure. ControllerGone would also
                    // match the handler below, whose endWithError() needs the controller to
                    // restore anything.
                    throw;
                } catch (...) {
                    endWithError(std::current_exception());
                }
            }
        }
    } catch (const ControllerGone&) {
        // No controller is left to be told that the run ended, so installEnded() is skipped.
        return;
    }
    // The posted lambda carries its own guarded pointer instead of `this`, because the run may be
    // destroyed before the main thread gets to it. The controller may go in that time too, hence
    // the second alive() check.
    QPointer<Controller> controller = m_controller;
    postToMainThread([controller] {
        if (Controller* live = Controller::alive(controller))
            live->installEnded();
    });
}

// Checks the consent, uses it up and copies the inputs in a single hop, so no other work on the
// main thread can come between the check and the copy.
AdaptiveInstallRun::Outcome AdaptiveInstallRun::takeConsentAndPlan()
{
    // `needsScan` carries the decision out of the hop, because the scan blocks and has to run on
    // this worker, not on the main thread.
    enum class Start { proceed, ended, needsScan };
    const Start start = onMain([this](Controller& c) {
        if (!c.m_hasExplicitInstallConsent) {
            c.fail({localized(QStringLiteral("Confirm the recommended package before downloading local models.")),
                    std::nullopt});
            return Start::ended;
        }
        // The consent is good for one attempt and is cleared before the inventory check, so a run
        // refused there needs a new confirmation.
        c.m_hasExplicitInstallConsent = false;
        m_preserveManualRoles = c.m_preserveManualRolesOnNextInstall;
        c.m_preserveManualRolesOnNextInstall = false;
        if (!c.m_hasVerifiedInventory) {
            c.fail({profileChangedText(), std::nullopt});
            return Start::ended;
        }
        if (c.m_plan && c.m_hardware) {
            captureInputs(c);
            return Start::proceed;
        }
        // Put the consent back: the blocking scan below may be refused.
        c.m_hasExplicitInstallConsent = true;
        c.m_preserveManualRolesOnNextInstall = m_preserveManualRoles;
        return Start::needsScan;
    });
    if (start != Start::needsScan)
        return start == Start::proceed ? Outcome::proceed : Outcome::ended;
    // A verified inventory comes with a plan from every scan that sets it, so
    // this blocking scan is not reached today; it stays for a controller state
    // with an inventory but no plan.
    if (!rescanNow())
        return Outcome::ended;
    return onMain([this](Controller& c) {
        // The consent that was put back for the scan is used up here, whether or not the scan
        // brought a plan.
        c.m_hasExplicitInstallConsent = false;
        c.m_preserveManualRolesOnNextInstall = m_preserveManualRoles;
        if (c.m_plan && c.m_hardware) {
            captureInputs(c);
            return Outcome::proceed;
        }
        c.fail({profileChangedText(), std::nullopt});
        return Outcome::ended;
    });
}

// The blocking scan, on this worker. A refused scan leaves no plan to install,
// so the run fails with a message instead of ending silently; a failed scan
// has already shown its own failure.
bool AdaptiveInstallRun::rescanNow()
{
    // An empty job means that no scan may start, because an install or another scan holds the
    // phase or because beginScan() gave none. The caller then ends the run.
    const std::shared_ptr<Controller::ScanJob> job = onMain([](Controller& c) -> std::shared_ptr<Controller::ScanJob> {
        if (c.m_phase == Phase::installing || c.m_phase == Phase::scanning) {
            c.fail({profileChangedText(), std::nullopt});
            return {};
        }
        return c.beginScan();
    });
    if (!job)
        return false;
    try {
        // The scan and the engine verification block, so they stay on this worker. Only the read
        // of the selection between them and the handover to applyScan() hop to the main thread.
        const HardwareAndPlan scanned = m_dependencies->scanAndPlan();
        const AdaptiveCurrentEngineSelection selection =
            onMain([](Controller& c) { return c.m_settings.currentEngineSelection(); });
        Controller::ScanOutcome outcome;
        outcome.hardware = scanned.hardware;
        outcome.plan = scanned.plan;
        outcome.installed = scanned.plan.modelsAlreadyOnDisk();
        outcome.verification = m_dependencies->verifyCurrentEngines(selection);
        const QString speechModel = scanned.plan.whisperModel.model.preferenceValue;
        // The callback is optional; without one the speech download counts as not incomplete.
        outcome.isSpeechDownloadIncomplete = m_isSpeechDownloadIncomplete && m_isSpeechDownloadIncomplete(speechModel);
        return onMain([&](Controller& c) { return c.applyScan(*job, outcome); });
    } catch (const ControllerGone&) {
        throw;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        onMain([&](Controller& c) { c.failScan(error, *job); });
        return false;
    }
}

// Runs in the same hop to the main thread as the check that a plan exists,
// so nothing can take the plan away in between.
void AdaptiveInstallRun::captureInputs(Controller& c)
{
    // The run works on its own copies, so a plan that changes in the controller later does not
    // alter what this run installs.
    m_plan = c.m_plan;
    m_hardware = c.m_hardware;
    // Taken before the run changes any setting. endWithError() restores exactly this state.
    m_captured = c.m_settings.captureAdaptiveSettingsState();
    // Without the preserve flag m_manualRoles stays empty, so choose() takes those roles as well
    // and applySettings() clears their overrides.
    if (m_preserveManualRoles)
        m_manualRoles = c.m_settings.adaptivePreferenceSnapshot().manualOverrideRoles;
    m_declinedRoles = c.m_declinedRoles;
}

// The plan's decisions in order, without the roles kept by hand or declined;
// a refused model is blocked, and its role is unsupported unless another
// decision of the role (the fallback voice) is installable.
void AdaptiveInstallRun::choose()
{
    for (const AdaptiveModelDecision& decision : m_plan->allDecisions()) {
        const Role role = decision.model.role;
        if (m_manualRoles.contains(role) || m_declinedRoles.contains(role))
            continue;
        (decision.isAdmitted() ? m_installable : m_blocked).push_back(decision);
    }
    // With the studio voice refused and the fallback admitted, textToSpeech is in both lists and
    // stays supported. With both refused it becomes unsupported, so applySettings() pins it and
    // complete() reports it as unavailable.
    const AdaptiveModelRoles installableRoles = rolesOf(m_installable);
    for (Role role : rolesOf(m_blocked)) {
        if (!installableRoles.contains(role))
            m_unsupportedRoles.insert(role);
    }
}

// Speech recognition is the one role whose refusal ends the run; a refused language model or voice
// is just left out. This comes before begin(), so there is no phase or setting to put back. Speech
// that was declined or kept by hand never enters m_blocked and does not stop the run.
AdaptiveInstallRun::Outcome AdaptiveInstallRun::refuseBlockedSpeech()
{
    for (const AdaptiveModelDecision& decision : m_blocked) {
        if (decision.model.role != Role::speechRecognition)
            continue;
        // front() needs a non-empty list, so a decision that is not admitted must carry at least
        // one failure. preflight() and summaryNote() rely on the same rule.
        const AdaptiveAdmissionFailure& failure = decision.admission.failures.front();
        onMain([&](Controller& c) {
            c.fail({AdaptiveAdmissionFailure::message(failure), std::nullopt});
            c.recordEvent(QStringLiteral("setup.failed"), {},
                          {{QStringLiteral("step"), QStringLiteral("admission")},
                           {QStringLiteral("code"), AdaptiveAdmissionFailure::admissionCode(failure)}});
        });
        return Outcome::ended;
    }
    return Outcome::proceed;
}

void AdaptiveInstallRun::begin()
{
    // The phase has to be read before setPhase() below overwrites it with `installing`; after
    // that, no run would count as resumed.
    const bool phaseAllowsResume = onMain([](Controller& c) {
        return c.m_phase != Phase::installing && c.m_phase != Phase::installed;
    });
    const bool resume = phaseAllowsResume && m_isSpeechDownloadIncomplete
                        && m_isSpeechDownloadIncomplete(m_plan->whisperModel.model.preferenceValue);
    onMain([&](Controller& c) {
        m_runStart = m_clock.now();
        c.m_reportedStep = QStringLiteral("validate");
        c.setPhase(Phase::installing);
        qint64 total = 0;
        for (const AdaptiveModelDecision& decision : m_installable) {
            // Models already there add nothing to the total, in line with takeStep(), which gives
            // an installed model weight 0.
            if (!c.isAtLastScan(decision.model.id))
                total = std::min(total, std::numeric_limits<qint64>::max() - stepWeight(decision.model))
                        + stepWeight(decision.model);
        }
        // Observation left from earlier work stops before the counters go to zero, so it cannot
        // move the new bar.
        c.stopStepObservation();
        c.m_completedWeight = c.m_currentStepWeight = c.m_lastStepFraction = 0;
        // When everything is installed the sum is 0; the floor of 1 keeps the total usable as a
        // divisor.
        c.m_totalWeight = std::max(double(total), 1.0);
        c.setProgress(0, [] { return localized(QStringLiteral("Checking the recommended local package…")); });

        const double quoted = double(c.selectedDownloadTotal());
        const QString tier = rawValue(m_plan->tier);
        // `steps` counts the installable decisions, including those that will be reused. The free
        // disk figure is a whole-number division, so 1.9 GiB is sent as 1.
        c.recordEvent(QStringLiteral("setup.started"),
                      {{QStringLiteral("quotedBytes"), quoted},
                       {QStringLiteral("steps"), double(m_installable.size())},
                       {QStringLiteral("freeDiskGB"), double(m_hardware->freeDiskBytes / gibibyte)}},
                      {{QStringLiteral("tier"), tier},
                       {QStringLiteral("roles"), adaptiveRoleList(rolesOf(m_installable))},
                       {QStringLiteral("declined"), adaptiveRoleList(m_declinedRoles)},
                       {QStringLiteral("voiceEngine"), QStringLiteral("no")}});
        // Sent in addition to `setup.started`, so a resumed run is counted in both events.
        if (resume)
            c.recordEvent(QStringLiteral("setup.resumed"), {{QStringLiteral("quotedBytes"), quoted}},
                          {{QStringLiteral("tier"), tier}});
    });
}

// Refuses a selection that cannot be installed: a refused model, or too
// little free disk for what still downloads (with the headroom only when
// something downloads).
void AdaptiveInstallRun::preflight()
{
    // choose() lets only admitted decisions into m_installable; this check upholds that rule
    // should the selection there change.
    for (const AdaptiveModelDecision& decision : m_installable) {
        if (!decision.isAdmitted()) {
            const AdaptiveAdmissionFailure& failure = decision.admission.failures.front();
            throw SetupError(AdaptiveAdmissionFailure::message(failure),
                             AdaptiveAdmissionFailure::admissionCode(failure));
        }
    }
    AdaptiveModelIDs onDisk;
    QString voiceID;
    // Adoptable files are registered from local disk instead of downloaded, so they count as on
    // disk here. The voice is read in the same hop because the offline check below runs on the
    // worker.
    onMain([&](Controller& c) {
        onDisk = c.m_installedAtLastScan;
        onDisk.insert(c.m_adoptableAtLastScan.begin(), c.m_adoptableAtLastScan.end());
        voiceID = c.m_settings.supertonicVoiceID();
    });
    Decisions downloading;
    for (const AdaptiveModelDecision& decision : m_installable) {
        if (!onDisk.contains(decision.model.id) && !m_dependencies->isDecisionAvailableOffline(decision, voiceID))
            downloading.push_back(decision);
    }
    const AdaptivePlanDiskAdmission disk = planDiskAdmission(downloading, *m_hardware, onDisk);
    // The bare headroom means nothing downloads: there is nothing to refuse.
    if (disk.requiredFreeDiskBytes > diskHeadroomBytes && !disk.fits()) {
        const qint64 shortfall = disk.requiredFreeDiskBytes - disk.availableFreeDiskBytes;
        // Rounded up so that freeing the named amount is enough: 2.5 GiB short gives 2 + 1 = 3,
        // exactly 2 GiB short gives 2.
        const qint64 gigabytes = shortfall / gibibyte + (shortfall % gibibyte ? 1 : 0);
        const QString text = QStringLiteral("Not enough free space for this profile. Free at least %d GB and rescan.");
        // The text uses `%d`, which QString::arg() does not fill in, so the number is put in by
        // plain replacement.
        throw SetupError(localizedFromDefaults(text).replace(QStringLiteral("%d"), QString::number(gigabytes)),
                         QStringLiteral("disk.low"));
    }
    // Last look at the stop before applySettings() starts to change settings.
    throwIfCancelled(m_token);
}

// The refused and declined roles are pinned as chosen by hand, so writing the
// plan leaves their engine settings alone.
void AdaptiveInstallRun::applySettings()
{
    // All changes happen in one hop, so other main thread work never runs between two of them.
    onMain([this](Controller& c) {
        // Stored before the first change and dropped by complete() or endWithError(), so it is set
        // just while the run's result is open.
        c.m_installTask->settingsBefore = m_captured;
        AppSettings& settings = c.m_settings;
        // Has to come before the pins below; clearing afterwards would remove them again.
        if (!m_preserveManualRoles)
            settings.clearManualModelOverrides();
        // Refused and declined roles are treated alike from here on, except that only the declined
        // ones go to keepEnginesOfDeclinedRoles().
        AdaptiveModelRoles pinned = m_unsupportedRoles;
        pinned.insert(m_declinedRoles.begin(), m_declinedRoles.end());
        if (pinned.contains(Role::speechRecognition))
            settings.setAdaptiveASRManualOverride(true);
        if (pinned.contains(Role::languageModel)) {
            settings.setAdaptiveLLMManualOverride(true);
            settings.setAssistantEnabled(false); // also removes the Ask bar
        }
        if (pinned.contains(Role::textToSpeech))
            settings.setAdaptiveTTSManualOverride(true);
        const AdaptiveModelDecision& languageModel = m_plan->languageModel;
        // A refused language model is passed as an empty string, so its preference value does not
        // get into the settings this way.
        settings.keepEnginesOfDeclinedRoles(m_declinedRoles,
                                            languageModel.isAdmitted() ? languageModel.model.preferenceValue : QString());
        // Goes last, because the pins set above must already be in place when the plan is written.
        settings.applyAdaptivePlan(m_plan->settings());
    });
}

bool AdaptiveInstallRun::installedOrAdopted(const AdaptiveModelSpec& model)
{
    const auto [installed, adoptable] = onMain([&](Controller& c) {
        // Both flags are read in one hop, so they describe the same state of the inventory.
        return std::pair{c.m_installedAtLastScan.contains(model.id), c.m_adoptableAtLastScan.contains(model.id)};
    });
    // Installed gives true and neither gives false; only a model that is adoptable but not yet
    // installed goes on to the adoption.
    if (installed || !adoptable)
        return installed;
    onMain([](Controller& c) {
        c.setProgressNote([] { return localized(QStringLiteral("Registering verified local files for Quillmarsh…")); });
    });
    // A failed adoption ends the whole run, for a voice as well, since this runs outside the
    // handlers in takeStep() that skip the voice.
    if (!m_dependencies->adoptPinnedLocalModel(model, m_token)) {
        throw SetupError(localizedFromDefaults(QStringLiteral("The verified local model could not be registered. "
                                                              "Rescan and try again.")),
                         QStringLiteral("model.adoptionFailed"));
    }
    // Moving the ID from one set to the other makes a later run find the model installed instead
    // of adopting it again.
    onMain([&](Controller& c) {
        c.m_adoptableAtLastScan.erase(model.id);
        c.m_installedAtLastScan.insert(model.id);
    });
    return true;
}

// Runs one decision from start event to finish event. A model on disk is reused at weight 0; the
// others call their blocking preload. Speech and language errors leave this method and fail the
// run, while a voice error is turned into a skip and the run goes on.
void AdaptiveInstallRun::takeStep(const AdaptiveModelDecision& decision)
{
    const AdaptiveModelSpec& model = decision.model;
    const bool isInstalled = installedOrAdopted(model);

    const bool studio = isStudioVoice(model);
    const qint64 weight = isInstalled ? 0 : stepWeight(model);
    const QString role = adaptiveRoleCode(model.role);
    const Clock::TimePoint stepStart = m_clock.now();
    // An earlier voice step may already have set m_voiceFailure. Comparing with this copy tells
    // whether the current step changed it, so a fallback voice is not reported as skipped because
    // of the studio voice before it.
    const std::optional<QString> voiceFailureBefore = m_voiceFailure;
    onMain([&](Controller& c) {
        c.beginStep(double(weight));
        c.m_reportedStep = role;
        c.recordEvent(QStringLiteral("setup.step.started"), {{QStringLiteral("bytes"), double(weight)}},
                      {{QStringLiteral("role"), role}, {QStringLiteral("model"), rawValue(model.id)}});
    });
    const auto finished = [&](qint64 bytes, const QString& outcome) {
        onMain([&](Controller& c) {
            // A step that skipped its voice must not mark the model as installed, or the next run
            // would reuse files that may not be there.
            if (m_voiceFailure == voiceFailureBefore)
                c.m_installedAtLastScan.insert(model.id);
            c.finishStep();
            c.recordEvent(QStringLiteral("setup.step.finished"),
                          {{QStringLiteral("bytes"), double(bytes)},
                           {QStringLiteral("seconds"), secondsSince(stepStart)}},
                          {{QStringLiteral("role"), role},
                           {QStringLiteral("model"), rawValue(model.id)},
                           {QStringLiteral("outcome"), outcome}});
        });
    };

    // An installed studio voice does not stop here: its mode still has to be set and its engine
    // verified, which installStudioVoice() does.
    if (isInstalled && !studio) {
        onMain([](Controller& c) {
            c.setProgressNote([] { return localized(QStringLiteral("Using verified local files already on this computer…")); });
        });
        return finished(0, QStringLiteral("reused"));
    }

    // Sets the note, starts watching the downloads that `accepts` lets through and returns the
    // sink for the installer's own notes, all in one hop. As an argument of a preload call it is
    // evaluated first, so the watching is in place before the download begins.
    const auto observe = [&](Controller::NoteText note, std::function<bool(const QString&)> accepts) {
        return onMain([&](Controller& c) {
            c.setProgressNote(note);
            c.observeDownloads(std::move(accepts));
            return c.stepNoteSink();
        });
    };
    // The returned filter is handed to the controller and keeps only the pointer, so `id` must be
    // a string literal or something else that lives as long.
    const auto idIs = [](const char* id) {
        return [id](const QString& item) { return item == QLatin1String(id); };
    };
    switch (model.role) {
    case Role::speechRecognition: {
        const auto note = [] { return localized(QStringLiteral("Installing speech recognition…")); };
        m_dependencies->preloadSpeech(model.preferenceValue, observe(note, idIs("whisper")), m_token);
        break;
    }
    case Role::languageModel: {
        const auto note = [] { return localized(QStringLiteral("Installing local language AI…")); };
        m_dependencies->preloadLanguageModel(model.preferenceValue, observe(note, idIs("mlx")), m_token);
        break;
    }
    case Role::textToSpeech:
        if (studio) {
            installStudioVoice(decision);
            break;
        }
        // The sink is not used, because preloadVoice() takes none; progress comes from the
        // observed downloads alone.
        observe([] { return localized(QStringLiteral("Installing the local voice…")); }, idIs("supertonic"));
        try {
            const QString voiceID = onMain([](Controller& c) { return c.m_settings.supertonicVoiceID(); });
            m_dependencies->preloadVoice(voiceID, m_token);
        } catch (const CancellationError&) {
            // A stop must pause the run and not count as a broken voice. ControllerGone derives
            // from CancellationError and passes through here too.
            throw;
        } catch (...) {
            skipVoice(QStringLiteral("Adaptive setup: voice skipped — "), std::current_exception());
        }
        break;
    }
    finished(weight, m_voiceFailure == voiceFailureBefore ? QStringLiteral("ok") : QStringLiteral("skipped"));
}

// Works in three stages: the voice files, the engine that runs them, then the sidecar. A failed
// download returns early, so neither of the later stages is reached.
void AdaptiveInstallRun::installStudioVoice(const AdaptiveModelDecision& decision)
{
    const AdaptiveModelSpec& model = decision.model;
    // Decides both the model that is preloaded and the mode that is stored: this ID means
    // `studio`, any other studio voice means `fast`.
    const bool large = model.id == AdaptiveModelID::qwen3TTS17B;
    const bool installed = onMain([&](Controller& c) {
        AppSettings& settings = c.m_settings;
        // The note is a function that may be called later, so it captures the value and not the
        // settings.
        const bool names = settings.showModelNames();
        c.setProgressNote([names] {
            return names ? localized(QStringLiteral("Installing the Qwen3-TTS voice…"))
                         : localized(QStringLiteral("Installing the studio voice…"));
        });
        settings.setQwenSpeechPackEnabled(true);
        settings.setQwenTTSModeRaw(large ? QStringLiteral("studio") : QStringLiteral("fast"));
        // Follows both writes, so whoever reacts to it reads the pack switch and the mode as a
        // pair.
        settings.sendChangeNotification();
        return c.m_installedAtLastScan.contains(model.id);
    });

    if (installed) {
        onMain([](Controller& c) {
            c.setProgressNote(
                [] { return localized(QStringLiteral("Using the verified studio voice already on this computer…")); });
        });
        // This branch has no blocking call that would notice a stop, so it is checked by hand.
        throwIfCancelled(m_token);
    } else {
        const auto notes = onMain([](Controller& c) {
            c.observeDownloads([](const QString& item) { return item.startsWith(QLatin1String("qwenpack-")); });
            return c.stepNoteSink();
        });
        try {
            m_dependencies->preloadQwenVoice(large, notes, m_token);
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            const QString reason = setupErrorText(std::current_exception());
            // The pack was switched on before the download. It stays on only if this repository
            // was verified earlier; skipVoice() then moves the speech engine to the system voice.
            onMain([&](Controller& c) {
                c.m_settings.setQwenSpeechPackEnabled(c.m_verifiedQwenRepositories.contains(model.repository));
            });
            return skipVoice(QStringLiteral("Adaptive setup: Qwen voice skipped — "), reason);
        }
        // Noted before the stop is checked, so a stop at this moment does not lose the fact that
        // the download succeeded.
        onMain([&](Controller& c) { c.m_verifiedQwenRepositories.insert(model.repository); });
        throwIfCancelled(m_token);
    }
    // Closes the weighted download step, so that the engine setup can open its own step with
    // weight 0.
    onMain([](Controller& c) { c.finishStep(); });

    // The engine is verified first and installed only when that fails, so a working one is not set
    // up again.
    if (m_dependencies->verifyQwenVoiceRuntime())
        onMain([](Controller& c) { c.m_isQwenRuntimeVerified = true; });
    else
        installVoiceEngine();
    m_dependencies->startQwenSpeechSidecar();
}

// The studio voice's engine weighs nothing: the bar holds still while the
// installer's notes and the estimate move the step.
void AdaptiveInstallRun::installVoiceEngine()
{
    const auto notes = onMain([](Controller& c) {
        c.beginStep(0);
        c.setProgressNote([] { return localized(QStringLiteral("Setting up the voice engine (about 300 MB)…")); });
        c.observeDownloads([](const QString& item) { return item.startsWith(QLatin1String("voice-runtime")); });
        c.startRuntimeInstallPoll();
        return c.stepNoteSink();
    });
    // The call gets no stop token, so a stop requested meanwhile takes effect only at a later
    // check. The returned text does not decide the result by itself.
    const std::optional<QString> installerFailure = m_dependencies->installQwenVoiceRuntime(notes);
    onMain([](Controller& c) { c.stopStepObservation(); });
    // The verification has the last word: an installer that reported a failure still counts as
    // good if the engine verifies. If it does not, the installer's own text is preferred over the
    // general sentence.
    const bool verified = m_dependencies->verifyQwenVoiceRuntime();
    onMain([&](Controller& c) { c.m_isQwenRuntimeVerified = verified; });
    if (!verified) {
        skipVoice(QStringLiteral("Adaptive setup: voice engine skipped — "),
                  installerFailure.value_or(localizedFromDefaults(
                      QStringLiteral("The studio voice engine did not pass its local verification."))));
    }
}

// The new settings become final here. Whatever is thrown before settingsBefore is dropped goes
// through execute() to endWithError(), which puts the old settings back.
void AdaptiveInstallRun::complete()
{
    onMain([](Controller& c) { c.stopStepObservation(); });
    bool voiceOk = !m_voiceFailure;
    // A declined, refused or hand-kept voice is not this run's to change, so its preference is not
    // applied again.
    const bool voiceLeftAlone = m_declinedRoles.contains(Role::textToSpeech)
                                || m_unsupportedRoles.contains(Role::textToSpeech)
                                || m_manualRoles.contains(Role::textToSpeech);
    if (voiceOk && !voiceLeftAlone)
        m_dependencies->reapplyQwenVoicePreference();
    // The last check for a stop; the hop below runs through without looking at the token again.
    throwIfCancelled(m_token);

    // The readiness check, the commit and the phase change share one hop, so the settings cannot
    // change between being checked and being accepted. onMain() passes the exceptions thrown in it
    // back to the worker.
    onMain([&](Controller& c) {
        const AdaptiveCurrentSettingsReadiness readiness = c.refreshEngineReadiness();
        if (!readiness.unavailableRoles.empty())
            throw SetupError(readiness.messages.join(u' '), QStringLiteral("profile.notReady"));
        if (!c.m_settings.completeAdaptiveInstall(m_plan->settings()))
            throw SetupError(profileChangedText(), QStringLiteral("hardware.changed"));

        c.m_installTask->settingsBefore.reset();
        c.setPhase(Phase::installed);
        // Fills the bar but keeps the current note; the summary replaces it further down.
        c.setProgress(1.0, c.m_progressNote);
        c.m_reportedStep = QStringLiteral("done");
        c.m_reporting->reportModelReady();
        c.recordEvent(QStringLiteral("setup.finished"),
                      {{QStringLiteral("seconds"), secondsSince(m_runStart)},
                       {QStringLiteral("quotedBytes"), double(c.selectedDownloadTotal())},
                       {QStringLiteral("steps"), double(m_installable.size())}},
                      {{QStringLiteral("tier"), rawValue(m_plan->tier)},
                       {QStringLiteral("roles"), adaptiveRoleList(rolesOf(m_installable))},
                       {QStringLiteral("voice"), voiceOk ? QStringLiteral("ok") : QStringLiteral("skipped")},
                       {QStringLiteral("unavailable"), adaptiveRoleList(m_unsupportedRoles)}});
        c.setProgressNote(summaryNote(voiceOk));
        // Set before the signal, so that slots called directly by it already see the parts skipped
        // in this run.
        c.m_skippedAtLastInstall = skippedParts();
        emit c.inventoryChanged();
    });
}

// A cancellation pauses: the settings go back and the phase is `ready`. Any
// other error fails the run with its sentence, the settings put back too.
void AdaptiveInstallRun::endWithError(const std::exception_ptr& error)
{
    // An exception_ptr cannot be asked for its type, so the error is thrown again here just to
    // tell a stop from a failure.
    bool cancelled = false;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        cancelled = true;
    } catch (...) {
    }
    onMain([&](Controller& c) {
        const double seconds = secondsSince(m_runStart);
        c.m_installTask->settingsBefore.reset();
        // Restores from the run's own copy, so dropping settingsBefore just above loses nothing.
        if (m_captured)
            c.m_settings.restoreAdaptiveSettingsState(*m_captured);
        if (cancelled) {
            c.stopStepObservation();
            c.setPhase(Phase::ready);
            c.setProgress(0, [] {
                return localized(QStringLiteral("Installation paused. What was already downloaded is kept — "
                                                "press Install to continue."));
            });
        } else {
            // The log gets the failure code and the duration; the sentence for the user comes from
            // setupFailureOf().
            QuillmarshLog::app.error(QStringLiteral("Adaptive setup run failed after %1 s, failure code %2")
                                         .arg(seconds)
                                         .arg(telemetryFailureCode(error)));
            c.fail(setupFailureOf(error));
            c.m_reporting->reportOperationFailure(error);
        }
        // A pause is sent as `setup.failed` too; only the code `cancelled` sets it apart. The step
        // is the one last stored in m_reportedStep, such as `validate` when no step had begun.
        c.recordEvent(QStringLiteral("setup.failed"), {{QStringLiteral("seconds"), seconds}},
                      {{QStringLiteral("step"), c.m_reportedStep},
                       {QStringLiteral("code"),
                        cancelled ? QStringLiteral("cancelled") : telemetryFailureCode(error)}});
    });
}

// Elapsed seconds with one decimal, halves away from zero.
double AdaptiveInstallRun::secondsSince(Clock::TimePoint start) const
{
    const double seconds = std::chrono::duration<double>(m_clock.now() - start).count();
    // 12.34 s becomes 123.4, rounds to 123 and gives 12.3; 0.25 s becomes 2.5, rounds to 3 and
    // gives 0.3.
    return std::round(seconds * 10.0) / 10.0;
}

} // namespace qm
