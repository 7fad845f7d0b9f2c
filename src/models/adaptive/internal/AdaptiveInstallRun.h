// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThreadWait.h"
#include "core/settings/AdaptiveSetupSettingsState.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "core/settings/AdaptiveSkippedPart.h"

#include <QPointer>

#include <optional>
#include <stop_token>
#include <type_traits>
#include <vector>

namespace qm {

// One install run of the setup controller. It runs on its own worker thread:
// the blocking dependencies are called there, and every read or change of the
// controller and the settings hops to the main thread and waits for it. When
// the controller is gone by then, the run ends without a trace.
class AdaptiveInstallRun {
public:
    // Starts the run on a worker; the controller has stored its task already.
    static void start(AdaptiveSetupController& controller, std::stop_token token);

private:
    using Controller = AdaptiveSetupController;
    using Decisions = std::vector<AdaptiveModelDecision>;

    // The controller was destroyed while the run went on.
    struct ControllerGone : CancellationError {};
    enum class Outcome { proceed, ended };

    AdaptiveInstallRun(Controller& controller, std::stop_token token);
    void execute();

    // Section by section, in the order the run takes them.
    Outcome takeConsentAndPlan();
    bool rescanNow(); // the blocking scan; false when refused or failed
    void captureInputs(Controller& c); // main thread
    void choose();
    Outcome refuseBlockedSpeech();
    void begin();
    void preflight();
    void applySettings();
    // Whether the model's files are installed, after adopting verified local
    // files the last scan found for it; a failed adoption throws.
    bool installedOrAdopted(const AdaptiveModelSpec& model);
    void takeStep(const AdaptiveModelDecision& decision);
    void installStudioVoice(const AdaptiveModelDecision& decision);
    void installVoiceEngine();
    void complete();
    void endWithError(const std::exception_ptr& error);

    // Helpers.
    // The voice is skipped, for `cause`, and the run goes on with the system voice.
    void skipVoice(const QString& logPrefix, const QString& reason,
                   AdaptiveSkippedPart::Cause cause = AdaptiveSkippedPart::Cause::installFailed);
    void skipVoice(const QString& logPrefix, const std::exception_ptr& failure);
    // What the run left out although it was selected: the skipped voice.
    std::vector<AdaptiveSkippedPart> skippedParts() const;
    double secondsSince(Clock::TimePoint start) const;
    AdaptiveSetupController::NoteText summaryNote(bool voiceOk) const;
    bool hasRole(const AdaptiveModelRoles& roles, AdaptiveModelRole role) const { return roles.contains(role); }

    // Runs `work` with the controller on the main thread and returns its
    // result; throws ControllerGone when the controller no longer exists, and
    // passes on what `work` throws.
    template <typename Work>
    auto onMain(Work work) -> std::invoke_result_t<Work, Controller&>
    {
        using Result = std::invoke_result_t<Work, Controller&>;
        if constexpr (std::is_void_v<Result>) {
            onMain([&work](Controller& controller) {
                work(controller);
                return true;
            });
        } else {
            std::optional<Result> result;
            runOnMainThreadAndWait([&] {
                if (Controller* controller = Controller::alive(m_controller))
                    result.emplace(work(*controller));
            });
            if (!result)
                throw ControllerGone();
            return std::move(*result);
        }
    }

    QPointer<Controller> m_controller;
    std::shared_ptr<AdaptiveSetupDependencies> m_dependencies;
    std::stop_token m_token;
    Clock& m_clock;
    std::function<bool(const QString&)> m_isSpeechDownloadIncomplete;

    bool m_preserveManualRoles = false;
    std::optional<AdaptiveSetupPlan> m_plan;
    std::optional<MacHardwareSnapshot> m_hardware;
    std::optional<AdaptiveSetupSettingsState> m_captured;
    AdaptiveModelRoles m_manualRoles;
    AdaptiveModelRoles m_declinedRoles;
    Decisions m_blocked;
    Decisions m_installable;
    AdaptiveModelRoles m_unsupportedRoles;
    Clock::TimePoint m_runStart{};
    std::optional<QString> m_voiceFailure;
    AdaptiveSkippedPart::Cause m_voiceSkipCause = AdaptiveSkippedPart::Cause::installFailed;
};

} // namespace qm
