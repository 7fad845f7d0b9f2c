// SPDX-License-Identifier: GPL-3.0-or-later
// The diarization error rate that the real-model tests and benchmarks print,
// on hand-made turn lists whose errors are known.
#include "support/speech/DiarizationErrorRate.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

struct ErrorCase {
    const char* what;
    std::vector<SpeakerTurn> reference;
    std::vector<SpeakerTurn> hypothesis;
    double collar;
    DiarizationErrors expected;
    double rate;
};

// A 0-10 s and B 12-20 s: with the 0.25 s collars 9.5 s and 7.5 s are scored.
const std::vector<SpeakerTurn> twoTurns{{0, 0, 10}, {1, 12, 20}};

TEST(DiarizationErrorRate, CountsMissedFalseAlarmAndConfusionOutsideTheCollars)
{
    const ErrorCase cases[] = {
        {"the reference itself", twoTurns, twoTurns, 0.25, {17, 0, 0, 0}, 0},
        {"other labels for the same speakers", twoTurns, {{7, 0, 10}, {3, 12, 20}}, 0.25, {17, 0, 0, 0}, 0},
        {"nothing found", twoTurns, {}, 0.25, {17, 17, 0, 0}, 1},
        {"a speaker in the pause", twoTurns, {{0, 0, 10}, {2, 10.5, 11.5}, {1, 12, 20}}, 0.25, {17, 0, 1, 0}, 1 / 17.0},
        {"one speaker split in two", twoTurns, {{0, 0, 5}, {2, 5, 10}, {1, 12, 20}}, 0.25, {17, 0, 0, 4.75},
         4.75 / 17},
        {"two speakers merged", twoTurns, {{5, 0, 10}, {5, 12, 20}}, 0.25, {17, 0, 0, 7.5}, 7.5 / 17},
        {"ends moved inside the collars", twoTurns, {{0, 0.2, 9.8}, {1, 12.1, 19.9}}, 0.25, {17, 0, 0, 0}, 0},
        {"an end moved past its collar", twoTurns, {{0, 0, 10.5}, {1, 12, 20}}, 0.25, {17, 0, 0.25, 0}, 0.25 / 17},
        {"an overlap heard as one speaker", {{0, 0, 10}, {1, 8, 20}}, {{0, 0, 10}, {1, 10, 20}}, 0.25,
         {20, 1.5, 0, 0}, 1.5 / 20},
        {"no collar", {{0, 0, 10}}, {{0, 0, 9}}, 0, {10, 1, 0, 0}, 0.1},
        {"a speaker's turns that overlap count once", {{0, 0, 10}}, {{0, 0, 6}, {0, 4, 10}}, 0, {10, 0, 0, 0}, 0},
        {"nothing on either side", {}, {}, 0.25, {0, 0, 0, 0}, 0},
        {"speech where the reference has none", {}, {{0, 0, 1}}, 0.25, {0, 0, 1, 0}, 1},
    };
    for (const ErrorCase& test : cases) {
        const DiarizationErrors errors = diarizationErrors(test.reference, test.hypothesis, test.collar);
        EXPECT_NEAR(errors.reference, test.expected.reference, 1e-9) << test.what;
        EXPECT_NEAR(errors.missed, test.expected.missed, 1e-9) << test.what;
        EXPECT_NEAR(errors.falseAlarm, test.expected.falseAlarm, 1e-9) << test.what;
        EXPECT_NEAR(errors.confusion, test.expected.confusion, 1e-9) << test.what;
        EXPECT_NEAR(errors.rate(), test.rate, 1e-9) << test.what;
    }
}

// The mapping is the best one over all speakers together: X agrees with A
// and with B for 4 s each, and only mapping X to B lets Y take A (6 s agree
// instead of 4).
TEST(DiarizationErrorRate, MapsSpeakersForTheLongestAgreementOverall)
{
    const std::vector<SpeakerTurn> reference{{0, 0, 6}, {1, 6, 10}};
    const std::vector<SpeakerTurn> hypothesis{{10, 0, 4}, {11, 4, 6}, {10, 6, 10}};
    const DiarizationErrors errors = diarizationErrors(reference, hypothesis, 0);
    EXPECT_NEAR(errors.confusion, 4.0, 1e-9);
    EXPECT_NEAR(errors.missed + errors.falseAlarm, 0.0, 1e-9);
}

} // namespace
} // namespace qm::test
