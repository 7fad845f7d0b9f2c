// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/activation/UserRuntimeActivationStep.h"

#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace qm {

// Stages what the application starts once first-run setup is complete: the
// seventeen activation steps, each run once per process, in order, on the main
// thread. The gate remembers the completed steps, so a run that stops early
// (cancellation, or an error from a step) leaves it `degraded` and the next
// activation performs only the missing steps. A step that needs a feature this
// build does not have ends `skipped`: it is listed apart from the completed
// steps, and like them it is not run again in this process.
class UserRuntimeActivationGate : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QStringList completedStepNames READ completedStepNames NOTIFY completedStepsChanged)
public:
    enum class State { setupOnly, activating, active, degraded };
    Q_ENUM(State)

    // Reports the end of one step, once: `done(nullptr)` when it completed,
    // `done(error)` when it failed, `done.skipped()` when a feature it needs is
    // not part of this build.
    class StepDone {
    public:
        using Report = std::function<void(std::exception_ptr error, bool skipped)>;
        StepDone() = default;
        explicit StepDone(Report report) : m_report(std::move(report)) {}
        void operator()(std::exception_ptr error) const { m_report(std::move(error), false); }
        void skipped() const { m_report(nullptr, true); }
        explicit operator bool() const { return bool(m_report); }

    private:
        Report m_report;
    };
    // Performs one step on the main thread and calls `done` exactly once, right
    // away or later (from any thread) when the step waits for something.
    using StepPerformer = std::function<void(UserRuntimeActivationStep step, StepDone done)>;
    // Receives true when this call brought the gate to `active`, false otherwise.
    using Completion = std::function<void(bool broughtToActive)>;

    explicit UserRuntimeActivationGate(QObject* parent = nullptr);
    ~UserRuntimeActivationGate() override;

    // Starts a run unless onboarding is not done or a run is in progress or
    // finished; a refused call reports false at once and changes nothing. A
    // stop requested through `token` ends the run at its next check between
    // steps. Main thread only; never throws.
    void activate(bool onboardingDone, StepPerformer performer, std::stop_token token = {},
                  Completion completion = {});

    State state() const { return m_state; }
    const std::vector<UserRuntimeActivationStep>& completedSteps() const { return m_completedSteps; }
    QStringList completedStepNames() const;
    bool hasCompleted(UserRuntimeActivationStep step) const;
    // The steps that ended skipped, in the order they ended.
    const std::vector<UserRuntimeActivationStep>& skippedSteps() const { return m_skippedSteps; }
    bool hasSkipped(UserRuntimeActivationStep step) const;

signals:
    void stateChanged();
    void completedStepsChanged();

private:
    struct Run;
    void advance(const std::shared_ptr<Run>& run);
    void stepEnded(const std::shared_ptr<Run>& run, UserRuntimeActivationStep step, std::exception_ptr error,
                   bool skipped);
    void finish(const std::shared_ptr<Run>& run, std::exception_ptr error);
    void setState(State state);

    State m_state = State::setupOnly;
    std::vector<UserRuntimeActivationStep> m_completedSteps;
    std::vector<UserRuntimeActivationStep> m_skippedSteps;
};

} // namespace qm
