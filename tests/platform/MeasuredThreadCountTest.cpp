// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MeasuredThreadCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace qm {
namespace {

using namespace std::chrono_literals;
using TunerClock = MeasuredThreadCount::Clock;

// A machine on which a step of one token takes 1 / speed(threads) seconds,
// each step's time scaled by the next factor of `noise` in turn; its clock
// moves by the steps' time alone.
struct SteppedMachine {
    std::map<int, double> speed;
    std::vector<double> noise{1.0};
    TunerClock::time_point now{};
    std::size_t steps = 0;
    // The first step after a change of count takes this many times as long.
    double cold = 1.0;
    int last = 0;

    // Runs `count` steps and returns the thread count of each.
    std::vector<int> run(MeasuredThreadCount& threads, int count, double work = 1)
    {
        std::vector<int> used;
        for (int i = 0; i < count; ++i) {
            const int current = threads.current();
            used.push_back(current);
            const double warmth = current != last ? cold : 1.0;
            last = current;
            const auto took = std::chrono::duration_cast<TunerClock::duration>(
                std::chrono::duration<double>(work / speed.at(current) * noise[steps++ % noise.size()] * warmth));
            now += took;
            threads.stepDone(work, took, now);
        }
        return used;
    }
};

TEST(MeasuredThreadCountTest, SettlesOnTheFastestCountNearTheGuess)
{
    // Tokens per second at 1..4 threads, as measured with two of four
    // processors taken by busy loops (prompt) and on a quiet machine.
    struct Case {
        const char* name;
        std::map<int, double> speed;
        int guess;
        int expected;
        // The most a look may time (0: the ceiling).
        int most = 0;
    };
    const std::vector<Case> cases = {
        {"the guess is best", {{1, 23.8}, {2, 46.5}, {3, 30.2}, {4, 24.5}}, 2, 2},
        {"one more is best", {{1, 23.8}, {2, 46.5}, {3, 60.2}, {4, 24.5}}, 2, 3},
        {"one fewer is best", {{1, 50.0}, {2, 30.0}, {3, 20.0}, {4, 10.0}}, 2, 1},
        {"two past the guess: carried on while each move gains", {{1, 10.0}, {2, 20.0}, {3, 30.0}, {4, 40.0}}, 1, 4},
        {"a gain under the clear margin is not a move", {{1, 10.0}, {2, 20.0}, {3, 21.0}, {4, 22.0}}, 2, 2},
        {"the ceiling is not passed", {{1, 10.0}, {2, 20.0}, {3, 30.0}, {4, 40.0}}, 4, 4},
        {"a guess past the ceiling starts at it", {{1, 10.0}, {2, 20.0}, {3, 30.0}, {4, 40.0}}, 9, 4},
        {"at most the guess: one more would be faster", {{1, 6.0}, {2, 10.0}, {3, 12.0}, {4, 14.0}}, 2, 2, 2},
        {"at most the guess of one", {{1, 6.0}, {2, 10.0}, {3, 12.0}, {4, 14.0}}, 1, 1, 1},
        {"at most the guess: fewer is carried on", {{1, 40.0}, {2, 30.0}, {3, 20.0}, {4, 10.0}}, 3, 1, 3},
        {"at most one above: one more, not two", {{1, 10.0}, {2, 20.0}, {3, 30.0}, {4, 40.0}}, 2, 3, 3},
        {"a most under the guess still times the guess", {{1, 10.0}, {2, 20.0}, {3, 30.0}, {4, 40.0}}, 3, 3, 1},
    };
    for (const Case& c : cases) {
        MeasuredThreadCount threads(4);
        SteppedMachine machine{c.speed};
        EXPECT_EQ(c.most ? threads.start(c.guess, machine.now, c.most) : threads.start(c.guess, machine.now),
                  std::min(c.guess, 4))
            << c.name;
        EXPECT_EQ(threads.base(), std::min(c.guess, 4)) << c.name;
        const std::vector<int> looked = machine.run(threads, 40);
        if (c.most)
            EXPECT_EQ(*std::max_element(looked.begin(), looked.end()), std::max(c.guess, c.most)) << c.name;
        EXPECT_TRUE(threads.settled()) << c.name;
        EXPECT_EQ(threads.current(), c.expected) << c.name;
        EXPECT_EQ(threads.base(), c.expected) << c.name;
        // Held from then on.
        const std::vector<int> after = machine.run(threads, 100);
        EXPECT_EQ(std::count(after.begin(), after.end(), c.expected), 100) << c.name;
    }
}

TEST(MeasuredThreadCountTest, NoisyStepsOfEqualCountsDoNotFlap)
{
    // Every count equally fast, steps alternately 30 % slower and faster.
    MeasuredThreadCount threads(4);
    SteppedMachine machine{{{1, 20.0}, {2, 20.0}, {3, 20.0}, {4, 20.0}}, {1.3, 0.7, 1.0, 1.25, 0.75}};
    threads.start(2, machine.now);
    const std::vector<int> used = machine.run(threads, 400);
    // One look (some steps at 3 and at 1), then two throughout.
    EXPECT_EQ(threads.current(), 2);
    int changes = 0;
    for (std::size_t i = 1; i < used.size(); ++i)
        changes += used[i] != used[i - 1];
    EXPECT_LE(changes, 4);
    EXPECT_GE(std::count(used.begin() + 20, used.end(), 2), 380);
}

TEST(MeasuredThreadCountTest, ACountFarSlowerIsLeftAfterOneStep)
{
    // Three threads where two processors are free: a step takes 60 times as
    // long, so the look spends its untimed first step and one more there,
    // not a timing's worth.
    MeasuredThreadCount threads(4);
    SteppedMachine machine{{{1, 12.0}, {2, 20.0}, {3, 0.33}, {4, 0.3}}};
    threads.start(2, machine.now);
    const std::vector<int> used = machine.run(threads, 30);
    EXPECT_EQ(std::count(used.begin(), used.end(), 3), 2);
    EXPECT_EQ(threads.current(), 2);
}

TEST(MeasuredThreadCountTest, OneLongStepIsATimingOfItsOwn)
{
    // A prompt's micro-batch of 512 tokens takes seconds: one timed after
    // the untimed first is enough.
    MeasuredThreadCount threads(4);
    SteppedMachine machine{{{1, 23.8}, {2, 46.5}, {3, 50.2 * 1.2}, {4, 24.5}}};
    threads.start(2, machine.now);
    EXPECT_EQ(machine.run(threads, 8, 512), (std::vector<int>{2, 2, 3, 3, 1, 1, 4, 4}));
    EXPECT_EQ(threads.current(), 3);
    EXPECT_TRUE(threads.settled());
}

TEST(MeasuredThreadCountTest, AFreshLookComesWithANewGuessOrAfterTheSetTime)
{
    MeasuredThreadCount::Settings settings;
    settings.freshLook = 10s;
    MeasuredThreadCount threads(4, settings);
    SteppedMachine machine{{{1, 10.0}, {2, 20.0}, {3, 30.0}, {4, 25.0}}};
    threads.start(2, machine.now);
    machine.run(threads, 40);
    ASSERT_EQ(threads.current(), 3);
    // The next request with the same guess, soon after: the settled count.
    machine.now += 1s;
    EXPECT_EQ(threads.start(2, machine.now), 3);
    EXPECT_TRUE(threads.settled());
    // The machine changed; the same guess after the set time looks again.
    machine.speed = {{1, 10.0}, {2, 20.0}, {3, 12.0}, {4, 6.0}};
    machine.now += 10s;
    EXPECT_EQ(threads.start(2, machine.now), 2);
    machine.run(threads, 40);
    EXPECT_EQ(threads.current(), 2);
    // A new guess looks again at once, from the guess.
    EXPECT_EQ(threads.start(1, machine.now), 1);
    EXPECT_FALSE(threads.settled());
    machine.run(threads, 40);
    EXPECT_EQ(threads.current(), 2);
    // Within one long request, the set time also brings a fresh look.
    machine.speed = {{1, 10.0}, {2, 5.0}, {3, 3.0}, {4, 2.0}};
    machine.run(threads, 400);
    EXPECT_EQ(threads.current(), 1);
}

TEST(MeasuredThreadCountTest, ALookCanEndWithTheRequestThatLeftItUnsettled)
{
    // Requests of one step of 512 tokens each, three threads fastest: going
    // on, the second request's step is timed at two and the third computes
    // on three, a count only tried; ending with each request, every one
    // computes on the guess.
    const std::map<int, double> speed{{1, 23.8}, {2, 46.5}, {3, 60.0}, {4, 24.5}};
    for (const bool ends : {false, true}) {
        MeasuredThreadCount::Settings settings;
        settings.looksEndWithTheRequest = ends;
        MeasuredThreadCount threads(4, settings);
        SteppedMachine machine{speed};
        std::vector<int> used;
        for (int request = 0; request < 4; ++request) {
            threads.start(2, machine.now);
            used.push_back(machine.run(threads, 1, 512).front());
        }
        const std::vector<int> expected = ends ? std::vector<int>{2, 2, 2, 2} : std::vector<int>{2, 2, 3, 3};
        EXPECT_EQ(used, expected) << ends;
        // A look that settles within a request is held by the next.
        threads.start(2, machine.now);
        for (int step = 0; step < 12 && !threads.settled(); ++step)
            machine.run(threads, 1, 512);
        ASSERT_TRUE(threads.settled()) << ends;
        EXPECT_EQ(threads.start(2, machine.now), 3) << ends;
    }
}

TEST(MeasuredThreadCountTest, TheFirstStepAtEachCountIsNotTimed)
{
    // Four threads are fastest, but the first step at a count (its threads
    // woken, its caches cold) takes three times as long: timed, it would
    // make the guess look slower than the count tried after it.
    MeasuredThreadCount threads(4);
    SteppedMachine machine{{{1, 11.0}, {2, 17.0}, {3, 24.0}, {4, 27.0}}};
    machine.cold = 3.0;
    threads.start(4, machine.now);
    machine.run(threads, 60);
    EXPECT_TRUE(threads.settled());
    EXPECT_EQ(threads.current(), 4);
}

TEST(MeasuredThreadCountTest, OneProcessorHasNothingToLookAt)
{
    MeasuredThreadCount threads(1);
    SteppedMachine machine{{{1, 10.0}}};
    EXPECT_EQ(threads.start(3, machine.now), 1);
    EXPECT_EQ(machine.run(threads, 20), std::vector<int>(20, 1));
}

} // namespace
} // namespace qm
