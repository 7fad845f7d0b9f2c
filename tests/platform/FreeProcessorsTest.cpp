// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreeProcessors.h"
#include "platform/PhysicalCores.h"
#include "support/ProcessorTicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace qm {
namespace {

// A /proc/stat text with an aggregate line and one line per processor; each
// processor's busy ticks are split over user, system and softirq, its idle
// ones over idle and iowait, as the kernel spreads them. Guest time is also
// in user and must not count twice.
QByteArray statText(const std::vector<std::pair<int, int>>& busyIdle)
{
    QByteArray text = "cpu  1 2 3 4 5 6 7 8 9 10\n";
    for (std::size_t cpu = 0; cpu < busyIdle.size(); ++cpu) {
        const auto [busy, idle] = busyIdle[cpu];
        text += "cpu" + QByteArray::number(qulonglong(cpu)) + ' ' + QByteArray::number(busy - busy / 4 - busy / 8)
                + " 0 " + QByteArray::number(busy / 4) + ' ' + QByteArray::number(idle - idle / 10) + ' '
                + QByteArray::number(idle / 10) + " 0 " + QByteArray::number(busy / 8) + " 0 "
                + QByteArray::number(busy / 2) + " 0\n";
    }
    return text + "intr 12345 0 0\nctxt 999\nbtime 1700000000\nprocs_running 3\n";
}

// Four processors at 1000 busy and 5000 idle ticks; after() adds 100 ticks to
// each, of which the given number busy and the rest idle.
QByteArray windowStart()
{
    return statText({{1000, 5000}, {1000, 5000}, {1000, 5000}, {1000, 5000}});
}

QByteArray after(const std::vector<int>& busy)
{
    std::vector<std::pair<int, int>> ticks;
    for (int taken : busy)
        ticks.push_back({1000 + taken, 5000 + 100 - taken});
    return statText(ticks);
}

TEST(FreeProcessorsTest, CountsTheIdleShareOfTheAllowedProcessorsOverTheWindow)
{
    const QByteArray before = windowStart();
    struct Case {
        const char* name;
        QByteArray after;
        QSet<int> allowed;
        QByteArray cpuMax;
        int ceiling;
        int expected;
    };
    const std::vector<Case> cases = {
        {"an idle machine: every processor", after({0, 0, 0, 0}), {}, "max 100000\n", 4, 4},
        {"all busy: still one thread", after({100, 100, 100, 100}), {}, {}, 4, 1},
        {"two busy, two idle", after({100, 100, 0, 0}), {}, {}, 4, 2},
        {"every processor half busy adds up to two", after({50, 50, 50, 50}), {}, {}, 4, 2},
        {"guest time is not counted twice", after({30, 30, 30, 30}), {}, {}, 4, 3},
        {"a little background work is rounded away", after({10, 5, 0, 8}), {}, {}, 4, 4},
        {"only the affinity subset counts", after({100, 100, 0, 0}), {0, 1, 2}, {}, 4, 1},
        {"an idle subset", after({100, 100, 0, 0}), {2, 3}, {}, 4, 2},
        {"a quota of one and a half processors", after({0, 0, 0, 0}), {}, "150000 100000\n", 4, 2},
        {"a quota above the free processors", after({100, 100, 0, 0}), {}, "400000 100000", 4, 2},
        {"no more than the physical cores", after({0, 0, 0, 0}), {}, {}, 2, 2},
        {"a processor that counted no tick is free", before, {}, {}, 4, 4},
        {"an unreadable text leaves the ceiling", "garbage", {}, {}, 3, 3},
        {"an allowed processor the kernel does not list is left out", after({0, 0, 0, 0}), {0, 1, 7}, {}, 4, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeProcessors::count(before, c.after, c.allowed, c.cpuMax, c.ceiling), c.expected) << c.name;
}

TEST(FreeProcessorsTest, NicedTimeCountsAsATenthTaken)
{
    // Two processors, 100 ticks each over the window: niced programs held
    // the first the whole time and half the second, the rest idle.
    const QByteArray before = "cpu0 100 100 100 100 0 0 0 0 0 0\ncpu1 100 100 100 100 0 0 0 0 0 0\n";
    const QByteArray after = "cpu0 100 200 100 100 0 0 0 0 0 0\ncpu1 100 150 100 150 0 0 0 0 0 0\n";
    // 0.9 + 0.95 free.
    EXPECT_EQ(FreeProcessors::count(before, after, {}, {}, 4), 2);
    const QByteArray fourBefore = statText({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    QByteArray fourNiced;
    for (int cpu = 0; cpu < 4; ++cpu)
        fourNiced += "cpu" + QByteArray::number(cpu) + " 0 100 0 0 0 0 0 0 0 0\n";
    // Niced neighbours on all four: four, where taken time would leave one.
    EXPECT_EQ(FreeProcessors::count(fourBefore, fourNiced, {}, {}, 4), 4);
    // Two processors niced and two taken at nice 0: the niced two.
    QByteArray twoAndTwo;
    for (int cpu = 0; cpu < 4; ++cpu)
        twoAndTwo += "cpu" + QByteArray::number(cpu) + (cpu < 2 ? " 100 0" : " 0 100") + " 0 0 0 0 0 0 0 0\n";
    EXPECT_EQ(FreeProcessors::count(fourBefore, twoAndTwo, {}, {}, 4), 2);
}

TEST(FreeProcessorsTest, AProcessorIsOpenWhenProgramsAtNiceZeroTookUnderAQuarterOfIt)
{
    const QByteArray before = windowStart();
    // Four processors, 100 ticks each: niced programs held `niced` of them.
    const auto nicedAfter = [](int niced) {
        QByteArray text;
        for (int cpu = 0; cpu < 4; ++cpu)
            text += "cpu" + QByteArray::number(cpu) + " 1000 " + QByteArray::number(niced) + " 0 "
                    + QByteArray::number(5100 - niced) + " 0 0 0 0 0 0\n";
        return text;
    };
    const QByteArray nicedBefore = nicedAfter(0).replace(" 5100 ", " 5000 ");
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
        QSet<int> allowed;
        int expected;
    };
    const std::vector<Case> cases = {
        {"an idle machine", before, after({0, 0, 0, 0}), {}, 4},
        {"busy loops on all four", before, after({100, 100, 100, 100}), {}, 0},
        {"busy loops on two", before, after({100, 100, 0, 0}), {}, 2},
        {"every processor half busy", before, after({50, 50, 50, 50}), {}, 0},
        {"under a quarter busy is open, a quarter is not", before, after({24, 25, 0, 100}), {}, 2},
        {"niced programs on all four leave them open", nicedBefore, nicedAfter(100), {}, 4},
        {"only the affinity subset counts", before, after({100, 100, 0, 0}), {0, 1, 2}, 1},
        {"nothing readable counts none open", before, "garbage", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeProcessors::open(c.before, c.after, c.allowed), c.expected) << c.name;
    // The engine's own reading of the window, as atStart() made it, over
    // this process's processors, each taken the whole window.
    FreeProcessors free(4, test::processorTicks(test::taken), std::chrono::milliseconds(0));
    EXPECT_EQ(free.atStart(), 1);
    EXPECT_EQ(free.openProcessors(), 0);
    FreeProcessors idle(4, test::processorTicks(test::idle), std::chrono::milliseconds(0));
    idle.atStart();
    EXPECT_EQ(idle.openProcessors(), affinityCpus().size());
}

TEST(FreeProcessorsTest, HostileCountersAreLeftOutWithoutOverflow)
{
    // A sane processor beside one whose line the case spoils; a spoiled line
    // leaves its processor out, so one processor counts: it is idle.
    const QByteArray sane = "cpu0 10 0 10 80 0 0 0 0 0 0\n";
    const QByteArray saneAfter = "cpu0 10 0 10 180 0 0 0 0 0 0\n";
    const QByteArray start = "cpu1 100 0 100 100 0 0 0 0 0 0\n";
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
        int expected;
    };
    const std::vector<Case> cases = {
        {"sums past INT64_MAX", start, "cpu1 9223372036854775807 0 9223372036854775807 100 0 0 0 0 0 0\n", 1},
        {"sums past UINT64_MAX", start, "cpu1 18446744073709551615 0 1 100 0 0 0 0 0 0\n", 1},
        {"a counter beyond 64 bits", start, "cpu1 18446744073709551616 0 0 100 0 0 0 0 0 0\n", 1},
        {"a negative counter", start, "cpu1 -9223372036854775807 0 100 100 0 0 0 0 0 0\n", 1},
        {"a negative counter before", "cpu1 -5 0 100 100 0 0 0 0 0 0\n", "cpu1 100 0 100 200 0 0 0 0 0 0\n", 1},
        {"a counter that went back", start, "cpu1 50 0 100 100 0 0 0 0 0 0\n", 1},
        {"a counter that is not a number", start, "cpu1 1e9 0 100 100 0 0 0 0 0 0\n", 1},
        {"a negative processor number", "cpu-1 1 0 0 0 0 0 0 0\n", "cpu-1 900 0 0 0 0 0 0 0\n", 1},
        // The one number that still reads: a busy window of the full range.
        {"the widest window", "cpu1 0 0 0 0 0 0 0 0 0 0\n", "cpu1 18446744073709551615 0 0 0 0 0 0 0 0 0\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeProcessors::count(sane + c.before, saneAfter + c.after, {}, {}, 4), c.expected) << c.name;
    // Two idle processors, one with counters near the top of 64 bits.
    EXPECT_EQ(FreeProcessors::count(sane + "cpu1 0 0 0 18446744073709551000 0 0 0 0 0 0\n",
                                    saneAfter + "cpu1 0 0 0 18446744073709551615 0 0 0 0 0 0\n", {}, {}, 4),
              2);
    // A quota of "inf" or 1e300 processors limits nothing.
    const QByteArray idleAfter = statText({{0, 100}, {0, 100}, {0, 100}});
    EXPECT_EQ(FreeProcessors::count(statText({{0, 0}, {0, 0}, {0, 0}}), idleAfter, {}, "inf 1", 4), 3);
    EXPECT_EQ(FreeProcessors::count(statText({{0, 0}, {0, 0}, {0, 0}}), idleAfter, {}, "1e300 1", 4), 3);
}

TEST(FreeProcessorsTest, EachCountCoversTheTimeSinceTheLastRequestEnded)
{
    // Every processor up to the highest this process may run on: idle while
    // the first count samples, all busy while our request computes, idle
    // again until the next request. The counts read this process's own
    // affinity mask and quota, so the figures cover whatever runs the test.
    const QSet<int> allowed = affinityCpus();
    ASSERT_FALSE(allowed.isEmpty());
    const std::size_t processors = std::size_t(*std::max_element(allowed.cbegin(), allowed.cend())) + 1;
    const auto every = [processors](int busy, int idle) {
        return statText(std::vector<std::pair<int, int>>(processors, {busy, idle}));
    };
    std::deque<QByteArray> texts{every(0, 0), every(0, 100), every(100, 100), every(100, 200)};
    const int idle = FreeProcessors::count(every(0, 0), every(0, 100), allowed, ownCpuMax(), 8);
    FreeProcessors free(8, [&] {
        const QByteArray next = texts.front();
        if (texts.size() > 1)
            texts.pop_front();
        return next;
    }, std::chrono::milliseconds(0));
    // The first request has no window behind it: it samples one of its own.
    EXPECT_EQ(free.atStart(), idle);
    // Our own computing is not in the next window: over it, only one would be free.
    free.finished();
    EXPECT_EQ(free.atStart(), idle);
    EXPECT_EQ(FreeProcessors::count(every(0, 100), every(100, 100), allowed, ownCpuMax(), 8), 1);
    EXPECT_GE(FreeProcessors(4).atStart(), 1);
}

} // namespace
} // namespace qm
