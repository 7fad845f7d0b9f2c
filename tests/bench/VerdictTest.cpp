// SPDX-License-Identifier: GPL-3.0-or-later
#include "Verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qm::bench::Verdict;
using Outcome = Verdict::Outcome;

// What one benchmark records, in order: 'm' a target met, 'x' one missed,
// 'u' a comparison that could not be measured.
struct Case {
    const char* records;
    Outcome outcome;
    int fullStatus;
    int shortStatus;
};

Verdict verdictOf(const std::string& records)
{
    Verdict verdict;
    for (const char record : records) {
        if (record == 'u')
            verdict.unmeasured("no reference");
        else
            verdict.require(record == 'm', "a figure");
    }
    return verdict;
}

TEST(Verdict, ExitStatusTellsTheOutcomeOfEveryComparison)
{
    const int skip = qm::bench::skippedStatus;
    const std::vector<Case> cases = {
        {"", Outcome::Met, 0, 0},
        {"mm", Outcome::Met, 0, 0},
        {"mx", Outcome::Missed, 1, 0},
        {"xm", Outcome::Missed, 1, 0},
        {"u", Outcome::Unmeasured, skip, skip},
        {"mu", Outcome::Unmeasured, skip, skip},
        // A miss is known whatever else could not be measured.
        {"ux", Outcome::Missed, 1, 0},
        {"xu", Outcome::Missed, 1, 0},
    };
    for (const Case& c : cases) {
        const Verdict verdict = verdictOf(c.records);
        EXPECT_EQ(verdict.outcome(), c.outcome) << c.records;
        EXPECT_EQ(verdict.status(false), c.fullStatus) << "full run of " << c.records;
        EXPECT_EQ(verdict.status(true), c.shortStatus) << "short run of " << c.records;
    }
}

TEST(Verdict, SkipStatusIsNeitherSuccessNorAMiss)
{
    EXPECT_NE(qm::bench::skippedStatus, 0);
    EXPECT_NE(qm::bench::skippedStatus, 1);
    // CTest's skip code must not be one a crash or a signal gives.
    EXPECT_LT(qm::bench::skippedStatus, 126);
}

} // namespace
