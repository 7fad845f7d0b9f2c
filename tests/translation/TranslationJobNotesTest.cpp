// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps a running job's status line alive: the throttled activity mark,
// the pace of partial rewrites, the speed note, the chapter part and the
// stall warning.
#include "translation/jobs/PartialFlushGate.h"
#include "translation/jobs/StallTick.h"
#include "translation/jobs/TranslationJobNotes.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace std::chrono_literals;

// Drives the activity throttle and the flush gate with a clock advanced by hand, so no test
// sleeps, and compares the formatted status parts with their exact text. Both timed objects carry
// state from call to call, so the order of calls and clock advances within a test matters.
TEST(TranslationJobNotes, ActivityNotesPassAtMostOnceASecondWhileEveryMarkCountsAsActivity)
{
    ManualClock clock;
    StallTick tick(clock);
    EXPECT_TRUE(tick.markActivity(1.0)) << "the first note passes at once";
    clock.advance(999ms);
    EXPECT_FALSE(tick.markActivity(1.0));
    EXPECT_DOUBLE_EQ(tick.secondsSinceActivity(), 0.0) << "a throttled mark still counts as activity";
    clock.advance(1000ms);
    EXPECT_TRUE(tick.markActivity(1.0));
    clock.advance(481s);
    EXPECT_DOUBLE_EQ(tick.secondsSinceActivity(), 481.0);
}

TEST(TranslationJobNotes, PartialRewritesWaitForTheIntervalUnlessTheTextGrewMuch)
{
    ManualClock clock;
    PartialFlushGate gate(clock);
    EXPECT_TRUE(gate.shouldFlush(1)) << "the first partial text is written at once";
    EXPECT_FALSE(gate.shouldFlush(1 + 63999));
    // Growth counts from the last text let through, of length 1: 64,000 more pass with no time
    // gone, 63,999 do not. The refused call must not move that baseline, or this one would have
    // grown by 1.
    EXPECT_TRUE(gate.shouldFlush(1 + 64000));
    EXPECT_FALSE(gate.shouldFlush(10)) << "a shorter text waits for the interval";
    clock.advance(1500ms);
    EXPECT_TRUE(gate.shouldFlush(10));
}

TEST(TranslationJobNotes, TheSpeedChapterAndStallPartsReadAsWritten)
{
    struct SpeedCase {
        qsizetype source;
        qsizetype written;
        double seconds;
        bool whole;
        QString note;
    };
    // 420 of 1000 gives 42%, and 420 in 2 s gives 210. 250 of 100 is capped at 100%, zero seconds
    // count as 0.1 s (2500), and an empty source gives 0%.
    for (const SpeedCase& c : std::vector<SpeedCase>{{1000, 420, 2.0, true, u"whole · ~42% · 210 chars/s"_qs},
                                                     {100, 250, 0.0, false, u"chunked · ~100% · 2500 chars/s"_qs},
                                                     {0, 5, 1.0, false, u"chunked · ~0% · 5 chars/s"_qs}})
        EXPECT_EQ(speedNote(c.source, c.written, c.seconds, c.whole), c.note);

    EXPECT_EQ(chapterPart(0, 0), QString());
    EXPECT_EQ(chapterPart(2, 10), u" · chapter 3/10"_qs);
    // The index counts from zero, so 2 reads as 3; an index past the end stays at the total.
    EXPECT_EQ(chapterPart(10, 10), u" · chapter 10/10"_qs);

    EXPECT_EQ(stallWarning(480), QString());
    EXPECT_TRUE(stallWarning(481).startsWith(u"⚠️ No model data for 8 min"_qs));
    // Minutes round down: 599 s is still 9.
    EXPECT_TRUE(stallWarning(599).startsWith(u"⚠️ No model data for 9 min"_qs));
}

} // namespace
} // namespace qm
