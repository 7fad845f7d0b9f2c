// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/activation/UserRuntimeActivationGate.h"

#include "core/QuillmarshLog.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"

#include <QPointer>

#include <algorithm>
#include <atomic>

namespace qm {

// The state of one `activate` call, shared with the `done` closures so that it lives as long as a
// step may still report.
struct UserRuntimeActivationGate::Run {
    // Becomes null when the gate is destroyed, so a late report is dropped instead of reaching a
    // dead object.
    QPointer<UserRuntimeActivationGate> gate;
    StepPerformer performer;
    std::stop_token token;
    Completion completion;
    // The steps that had ended (completed or skipped) when the run began: passed over without a check.
    std::vector<UserRuntimeActivationStep> alreadyEnded;
    size_t nextIndex = 0;
};

namespace {

// Rethrowing is how the text inside an `exception_ptr` is reached; the pointer must not be null,
// and `finish` calls this only when there is an error.
QString describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

UserRuntimeActivationGate::UserRuntimeActivationGate(QObject* parent) : QObject(parent) {}

UserRuntimeActivationGate::~UserRuntimeActivationGate() = default;

void UserRuntimeActivationGate::activate(bool onboardingDone, StepPerformer performer, std::stop_token token,
                                         Completion completion)
{
    if (!onboardingDone || m_state == State::activating || m_state == State::active) {
        if (completion)
            completion(false);
        return;
    }
    // Set before anything can wait, so a second call during the run is refused.
    setState(State::activating);
    auto run = std::make_shared<Run>();
    run->gate = this;
    run->performer = std::move(performer);
    run->token = std::move(token);
    run->completion = std::move(completion);
    // A copy of both lists from earlier runs, so steps that ended before are not performed again.
    run->alreadyEnded = m_completedSteps;
    run->alreadyEnded.insert(run->alreadyEnded.end(), m_skippedSteps.begin(), m_skippedSteps.end());
    advance(run);
}

// Starts at most one step per call; the loop only passes over ended ones, and `stepEnded` calls
// back for the next. If an earlier run ended three steps and the fourth failed, the new run starts
// at index 0, passes 0 to 2 and performs index 3.
void UserRuntimeActivationGate::advance(const std::shared_ptr<Run>& run)
{
    while (run->nextIndex < allUserRuntimeActivationSteps.size()) {
        const auto step = allUserRuntimeActivationSteps[run->nextIndex];
        if (std::ranges::find(run->alreadyEnded, step) != run->alreadyEnded.end()) {
            ++run->nextIndex;
            continue;
        }
        if (run->token.stop_requested()) {
            finish(run, std::make_exception_ptr(CancellationError()));
            return;
        }
        // Each step reports back through the event loop, so a step that ends at
        // once and one that waits are handled alike and the loop never recurses.
        auto reported = std::make_shared<std::atomic_bool>(false);
        StepDone done([run, step, reported](std::exception_ptr error, bool skipped) {
            // The first report wins, atomically because it may come from any thread. A second one
            // would list the step twice and move the index past a step not yet performed.
            if (reported->exchange(true))
                return;
            postToMainThread([run, step, error, skipped] {
                if (run->gate)
                    run->gate->stepEnded(run, step, error, skipped);
            });
        });
        try {
            run->performer(step, std::move(done));
        } catch (...) {
            // If the step reported before throwing, that queued report decides and the exception
            // is dropped. Otherwise the flag is taken here, so a `done` kept by the step can no
            // longer act.
            if (!reported->exchange(true))
                finish(run, std::current_exception());
        }
        return;
    }
    // A stop requested during the last step still ends the run as cancelled; the next activation
    // then finds every step ended and goes straight to `active`.
    if (run->token.stop_requested()) {
        finish(run, std::make_exception_ptr(CancellationError()));
        return;
    }
    finish(run, nullptr);
}

void UserRuntimeActivationGate::stepEnded(const std::shared_ptr<Run>& run, UserRuntimeActivationStep step,
                                          std::exception_ptr error, bool skipped)
{
    // A failed step enters neither list and the index stays, so the next activation tries it
    // again.
    if (error) {
        finish(run, error);
        return;
    }
    if (skipped) {
        m_skippedSteps.push_back(step);
    } else {
        m_completedSteps.push_back(step);
        emit completedStepsChanged();
    }
    ++run->nextIndex;
    advance(run);
}

void UserRuntimeActivationGate::finish(const std::shared_ptr<Run>& run, std::exception_ptr error)
{
    if (!error) {
        setState(State::active);
    } else {
        if (!isCancellation(error))
            QuillmarshLog::app.error(QStringLiteral("Runtime activation stopped: ") + describe(error));
        // The lists span all runs: a first run cancelled before any step ended returns to
        // `setupOnly`, while one ended step is enough for `degraded`. Both states allow another
        // `activate`.
        const bool anyEnded = !m_completedSteps.empty() || !m_skippedSteps.empty();
        setState(anyEnded ? State::degraded : State::setupOnly);
    }
    // Called after the state change, so the receiver sees the final state.
    if (run->completion)
        run->completion(!error);
}

void UserRuntimeActivationGate::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

QStringList UserRuntimeActivationGate::completedStepNames() const
{
    QStringList names;
    for (const auto step : m_completedSteps)
        names << rawValue(step);
    return names;
}

bool UserRuntimeActivationGate::hasCompleted(UserRuntimeActivationStep step) const
{
    return std::ranges::find(m_completedSteps, step) != m_completedSteps.end();
}

bool UserRuntimeActivationGate::hasSkipped(UserRuntimeActivationStep step) const
{
    return std::ranges::find(m_skippedSteps, step) != m_skippedSteps.end();
}

} // namespace qm
