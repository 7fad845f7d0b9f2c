// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/activation/UserRuntimeActivationGate.h"

#include "AppTestSupport.h"
#include "base/CancellationError.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace qm {
namespace {

using State = UserRuntimeActivationGate::State;
using Step = UserRuntimeActivationStep;

// Records the steps it performs; may stop the run or fail at a chosen step, or
// hold one step open until the test releases it.
struct RecordingPerformer {
    // Holds the steps in call order, including one that then fails, is skipped or is held open.
    std::vector<Step> performed;
    // The step still ends normally. The stop is requested while it runs, so the gate can only
    // notice it afterwards.
    std::optional<Step> stopAfter;
    std::optional<Step> failAt;
    std::optional<Step> holdAt;
    std::vector<Step> skip;
    // The completion callback of the step named by holdAt. It is empty until that step is reached,
    // so tests wait on it to know the run is parked there.
    UserRuntimeActivationGate::StepDone held;
    // runGate passes this source's token to the gate. A requested stop cannot be withdrawn, so a
    // test that resumes after a stop uses a second recorder.
    std::stop_source stop;

    // The returned function captures this recorder by pointer, so the recorder must outlive the
    // run it performs.
    UserRuntimeActivationGate::StepPerformer performer()
    {
        return [this](Step step, UserRuntimeActivationGate::StepDone done) {
            performed.push_back(step);
            // The failure check comes first and returns, so a failing step neither requests a stop
            // nor gets held.
            if (failAt == step) {
                done(std::make_exception_ptr(std::runtime_error("The step broke.")));
                return;
            }
            // Requested before done is called, so the token is already set when the gate decides
            // whether to go on to the next step.
            if (stopAfter == step)
                stop.request_stop();
            if (holdAt == step) {
                // Moving the callback out without calling it keeps the step open, and the gate
                // stays in the activating state until the test calls held.
                held = std::move(done);
                return;
            }
            if (std::ranges::find(skip, step) != skip.end())
                done.skipped();
            else
                done(nullptr);
        };
    }
};

// Keeping finished apart from active lets a test tell a refused or stopped run, which does call
// back, from one that never ended.
struct RunResult {
    bool finished = false;
    bool active = false;
};

// Runs one activation to its end by pumping the event loop until the callback has fired. The
// callback writes to a local through a reference, so the function waits for it before returning
// the result.
RunResult runGate(UserRuntimeActivationGate& gate, RecordingPerformer& recorder, bool onboardingDone = true)
{
    RunResult result;
    gate.activate(onboardingDone, recorder.performer(), recorder.stop.get_token(), [&](bool active) {
        result.finished = true;
        result.active = active;
    });
    EXPECT_TRUE(QM_PUMP_UNTIL(result.finished));
    return result;
}

// Takes a zero-based, half-open range: stepsFrom(0, 5) gives the first five steps, and
// stepsFrom(6) gives the seventh to the last.
std::vector<Step> stepsFrom(size_t first, size_t end = allUserRuntimeActivationSteps.size())
{
    return {allUserRuntimeActivationSteps.begin() + first, allUserRuntimeActivationSteps.begin() + end};
}

TEST(UserRuntimeActivationGate, RunsEveryStepOnceInOrderAndEndsActive)
{
    UserRuntimeActivationGate gate;
    RecordingPerformer recorder;
    const RunResult result = runGate(gate, recorder);

    EXPECT_TRUE(result.active);
    EXPECT_EQ(gate.state(), State::active);
    EXPECT_EQ(recorder.performed, stepsFrom(0));
    EXPECT_EQ(gate.completedSteps(), stepsFrom(0));
    EXPECT_EQ(gate.completedStepNames().first(), QStringLiteral("sweepTemporaryFiles"));
    EXPECT_EQ(gate.completedStepNames().last(), QStringLiteral("prewarmFastSpeech"));
}

// A refusal still calls back, with false, and leaves the state as it was: setupOnly without
// onboarding, active after a full run.
TEST(UserRuntimeActivationGate, RefusesWithoutOnboardingAndAfterActive)
{
    UserRuntimeActivationGate gate;
    RecordingPerformer recorder;
    EXPECT_FALSE(runGate(gate, recorder, /*onboardingDone=*/false).active);
    EXPECT_EQ(gate.state(), State::setupOnly);
    EXPECT_TRUE(recorder.performed.empty());

    ASSERT_TRUE(runGate(gate, recorder).active);
    // Cleared so that the last check sees only what the second activation performs, which must be
    // nothing.
    recorder.performed.clear();
    const RunResult again = runGate(gate, recorder);
    EXPECT_TRUE(again.finished);
    EXPECT_FALSE(again.active);
    EXPECT_EQ(gate.state(), State::active);
    EXPECT_TRUE(recorder.performed.empty());
}

// Cancelling before step k leaves steps 1 to k-1 done; "Continue starting" runs k to 17 only.
TEST(UserRuntimeActivationGate, CancelledBeforeAStepResumesWithTheMissingStepsOnly)
{
    // Here k counts from one, so step k sits at index k - 1 and the step before it at k - 2. The
    // smallest usable value is therefore 2. With k = 9 the stop comes during index 7, eight steps
    // are complete, and the resumed run starts at index 8.
    for (const size_t k : {2u, 3u, 9u, 14u, 17u}) {
        SCOPED_TRACE(k);
        UserRuntimeActivationGate gate;
        RecordingPerformer first;
        first.stopAfter = allUserRuntimeActivationSteps[k - 2];
        const RunResult stopped = runGate(gate, first);

        EXPECT_FALSE(stopped.active);
        EXPECT_EQ(gate.state(), State::degraded);
        EXPECT_EQ(gate.completedSteps(), stepsFrom(0, k - 1));

        RecordingPerformer resumed;
        EXPECT_TRUE(runGate(gate, resumed).active);
        EXPECT_EQ(resumed.performed, stepsFrom(k - 1));
        EXPECT_EQ(gate.state(), State::active);
        EXPECT_EQ(gate.completedSteps(), stepsFrom(0));
    }
}

// Skipped steps count as ended when the gate looks for what is left to do, but they never enter
// the completed list.
TEST(UserRuntimeActivationGate, SkippedStepsAreListedApartAndNotRunAgain)
{
    UserRuntimeActivationGate gate;
    RecordingPerformer first;
    // These sit at indices 0 and 5. The stop comes at the second one, so the first run ends with
    // indices 1 to 4 completed and both of these skipped.
    first.skip = {Step::sweepTemporaryFiles, Step::attachDictation};
    first.stopAfter = Step::attachDictation;
    EXPECT_FALSE(runGate(gate, first).active);
    // A run that only skipped steps so far still moved on: it resumes, it does not start over.
    EXPECT_EQ(gate.state(), State::degraded);
    EXPECT_EQ(gate.skippedSteps(), first.skip);
    EXPECT_FALSE(gate.hasCompleted(Step::sweepTemporaryFiles));
    EXPECT_TRUE(gate.hasSkipped(Step::attachDictation));
    EXPECT_FALSE(gate.completedStepNames().contains(QStringLiteral("attachDictation")));

    RecordingPerformer resumed;
    EXPECT_TRUE(runGate(gate, resumed).active);
    // Index 5 was the last step to end, by being skipped, so the resumed run begins at index 6.
    EXPECT_EQ(resumed.performed, stepsFrom(6));
    // The expected list leaves out both skipped steps: indices 1 to 4, then 6 to 16, which makes
    // 15 of the 17.
    std::vector<Step> completed = stepsFrom(1, 5);
    const std::vector<Step> rest = stepsFrom(6);
    completed.insert(completed.end(), rest.begin(), rest.end());
    EXPECT_EQ(gate.completedSteps(), completed);
}

// An empty completed list alone does not mean setupOnly. One skipped step is enough progress for a
// stopped run to be degraded.
TEST(UserRuntimeActivationGate, ARunWhoseOnlyEndedStepWasSkippedIsDegradedWhenStopped)
{
    UserRuntimeActivationGate gate;
    RecordingPerformer recorder;
    recorder.skip = {Step::sweepTemporaryFiles};
    recorder.stopAfter = Step::sweepTemporaryFiles;
    EXPECT_FALSE(runGate(gate, recorder).active);
    EXPECT_EQ(gate.state(), State::degraded);
    EXPECT_TRUE(gate.completedSteps().empty());
}

TEST(UserRuntimeActivationGate, CancelledBeforeTheFirstStepStaysSetupOnly)
{
    UserRuntimeActivationGate gate;
    RecordingPerformer recorder;
    // The token is already stopped when activate is called, so the gate has to check it before the
    // first step and not only between steps.
    recorder.stop.request_stop();
    EXPECT_FALSE(runGate(gate, recorder).active);
    EXPECT_EQ(gate.state(), State::setupOnly);
    EXPECT_TRUE(gate.completedSteps().empty());
    EXPECT_TRUE(recorder.performed.empty());
}

// The token is checked once more after the last step. A stop during step 17 keeps the run from
// becoming active although nothing is left to do, and the next activation goes active without
// performing a step.
TEST(UserRuntimeActivationGate, CancellationAtTheFinalCheckLeavesEveryStepDone)
{
    UserRuntimeActivationGate gate;
    RecordingPerformer recorder;
    recorder.stopAfter = Step::prewarmFastSpeech;
    EXPECT_FALSE(runGate(gate, recorder).active);
    EXPECT_EQ(gate.state(), State::degraded);
    EXPECT_EQ(gate.completedSteps().size(), 17u);

    RecordingPerformer resumed;
    EXPECT_TRUE(runGate(gate, resumed).active);
    EXPECT_TRUE(resumed.performed.empty());
}

TEST(UserRuntimeActivationGate, SecondActivationDuringARunIsRefusedAndRunsNothingTwice)
{
    UserRuntimeActivationGate gate;
    RecordingPerformer recorder;
    recorder.holdAt = Step::prepareSpeechAndBackgroundServices;
    RunResult first;
    // The default stop token can never be stopped, so only the held step keeps this run open.
    gate.activate(true, recorder.performer(), {}, [&](bool active) {
        first.finished = true;
        first.active = active;
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(recorder.held)));
    EXPECT_EQ(gate.state(), State::activating);

    RecordingPerformer intruder;
    std::optional<bool> second;
    gate.activate(true, intruder.performer(), {}, [&](bool active) { second = active; });
    // No event loop is pumped between the call and this check: a refusal calls back before
    // activate returns.
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    EXPECT_TRUE(intruder.performed.empty());
    EXPECT_EQ(gate.state(), State::activating);

    // A null exception pointer ends the held step as a success, and the first run carries on from
    // there, untouched by the refused call.
    recorder.held(nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(first.finished));
    EXPECT_TRUE(first.active);
    EXPECT_EQ(recorder.performed, stepsFrom(0));
}

// The failing step is at index 5, so the five before it stay completed. It counts as neither
// completed nor skipped, which is why the resumed run tries it again first.
TEST(UserRuntimeActivationGate, AFailingStepStopsTheRunAndIsLogged)
{
    UserRuntimeActivationGate gate;
    RecordingPerformer recorder;
    recorder.failAt = Step::attachDictation;
    EXPECT_FALSE(runGate(gate, recorder).active);
    EXPECT_EQ(gate.state(), State::degraded);
    EXPECT_EQ(gate.completedSteps(), stepsFrom(0, 5));
    EXPECT_FALSE(gate.hasCompleted(Step::attachDictation));
    EXPECT_TRUE(test::logText().contains(QStringLiteral("Runtime activation stopped: The step broke.")));

    RecordingPerformer resumed;
    EXPECT_TRUE(runGate(gate, resumed).active);
    EXPECT_EQ(resumed.performed.front(), Step::attachDictation);
}

// A failure before any step has ended leaves nothing to resume, so the state stays setupOnly and
// not degraded.
TEST(UserRuntimeActivationGate, AFailureOfTheFirstStepLeavesSetupOnlyAndCancellationIsNotLogged)
{
    UserRuntimeActivationGate gate;
    RecordingPerformer failing;
    failing.failAt = Step::sweepTemporaryFiles;
    EXPECT_FALSE(runGate(gate, failing).active);
    EXPECT_EQ(gate.state(), State::setupOnly);

    UserRuntimeActivationGate other;
    RecordingPerformer cancelled;
    cancelled.stopAfter = Step::sweepTemporaryFiles;
    runGate(other, cancelled);
    // The count covers both runs: the failing one logs the line once and the cancelled one must
    // add nothing.
    EXPECT_EQ(test::logText().count(QStringLiteral("Runtime activation stopped")), 1);
}

// Each step's raw value must map back to that same step, so two steps cannot share one. An unknown
// string gives an empty optional and not a default step.
TEST(UserRuntimeActivationStep, RawValuesRoundTrip)
{
    for (const auto step : allUserRuntimeActivationSteps)
        EXPECT_EQ(userRuntimeActivationStepFromRaw(rawValue(step)), step);
    EXPECT_FALSE(userRuntimeActivationStepFromRaw(QStringLiteral("nope")).has_value());
}

} // namespace
} // namespace qm
