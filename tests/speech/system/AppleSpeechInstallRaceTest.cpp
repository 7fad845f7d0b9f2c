// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/internal/AppleSpeechInstallRace.h"

#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

// Checks the object that decides which of several possible outcomes ends an installation. The
// first call to finish wins and returns true, and later calls return false and change nothing. A
// handle and a timer may be attached before or after that decision, and the tests cover both
// orders. The helper turns a handle's state into text and asks isSettled first, because waiting on
// an undecided handle would block the test.
QString outcomeOf(AppleSpeechInstallRace::Handle handle)
{
    if (!handle.isSettled())
        return u"(waiting)"_qs;
    try {
        handle.wait();
        return u"success"_qs;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

TEST(AppleSpeechInstallRaceTest, TheFirstOutcomeReachesTheHandleAndLaterOnesAreDropped)
{
    AppleSpeechInstallRace race;
    AppleSpeechInstallRace::Handle handle;
    race.attach(handle);
    std::stop_source timer;
    race.setTimeoutTask(timer);
    EXPECT_EQ(outcomeOf(handle), u"(waiting)"_qs);

    EXPECT_TRUE(race.finish(std::make_exception_ptr(std::runtime_error("ceiling"))));
    EXPECT_FALSE(race.finish(nullptr));
    EXPECT_EQ(outcomeOf(handle), u"ceiling"_qs);
    EXPECT_FALSE(timer.stop_requested()); // the decider stops what it must itself

    race.cancelTimeout();
    EXPECT_TRUE(timer.stop_requested());
}

TEST(AppleSpeechInstallRaceTest, AnOutcomeDecidedBeforeTheHandleIsParkedAndALateTimerIsStoppedAtOnce)
{
    AppleSpeechInstallRace race;
    EXPECT_TRUE(race.finish(std::make_exception_ptr(std::runtime_error("cancelled first"))));
    AppleSpeechInstallRace::Handle handle;
    // The outcome was kept until a handle came, so attaching settles it immediately.
    race.attach(handle);
    EXPECT_EQ(outcomeOf(handle), u"cancelled first"_qs);
    EXPECT_FALSE(race.finish(nullptr));

    std::stop_source timer;
    // With the race already decided, a timer handed over now has nothing left to limit and is
    // stopped on arrival.
    race.setTimeoutTask(timer);
    EXPECT_TRUE(timer.stop_requested());
}

TEST(AppleSpeechInstallRaceTest, SuccessResumesTheWaitWithoutAnError)
{
    AppleSpeechInstallRace race;
    AppleSpeechInstallRace::Handle handle;
    race.attach(handle);
    EXPECT_TRUE(race.finish(nullptr));
    EXPECT_EQ(outcomeOf(handle), u"success"_qs);
}

} // namespace
} // namespace qm
