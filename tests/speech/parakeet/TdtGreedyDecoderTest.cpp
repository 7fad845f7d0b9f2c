// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/TdtGreedyDecoder.h"

#include "speech/parakeet/ParakeetError.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

namespace qm {
namespace {

// Checks the greedy decoder against a scripted joint, so that the tokens, the frames visited and
// the number of kept states are known in advance. Each table case gives the joint a script or a
// rule, decodes, and compares both the tokens and the joint's record of its calls. Two further
// tests cover the probability of a token and scores of the wrong width.
constexpr std::int64_t vocabularySize = 4; // tokens 0-2, blank 3
constexpr std::int64_t blank = 3;

// A joint whose choice at each step is scripted by (frame, previous token):
// the script gives the winning token and duration index; anything unscripted
// is the blank with duration 1. It records each call and each kept state.
class ScriptedJoint final : public TdtJoint {
public:
    using Choice = std::pair<std::int64_t, int>;
    // An entry here overrides the rule for the same step.
    std::map<std::pair<std::int64_t, std::int64_t>, Choice> script;
    std::function<Choice(std::int64_t, std::int64_t)> rule;
    // In call order and with repeats, so a frame that is scored twice appears twice.
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    int keptStates = 0;

    std::vector<float> scores(std::int64_t frame, std::int64_t previous) override
    {
        calls.emplace_back(frame, previous);
        Choice choice{blank, 1};
        if (rule)
            choice = rule(frame, previous);
        if (auto it = script.find({frame, previous}); it != script.end())
            choice = it->second;
        // Token scores come first and five duration scores follow, 4 + 5 = 9 values. The choice
        // {1, 3} raises values[1] and values[4 + 3] to 5 and leaves the others at 0, so each part
        // has a single highest score.
        std::vector<float> values(vocabularySize + 5, 0.0f);
        values[std::size_t(choice.first)] = 5.0f;
        values[std::size_t(vocabularySize + choice.second)] = 5.0f;
        return values;
    }
    void keepState() override { ++keptStates; }
};

// One table row: how the joint behaves, then the tokens the decoder must return and the (frame,
// previous token) pairs it must ask for.
struct DecodeCase {
    const char* name;
    std::int64_t frames;
    std::map<std::pair<std::int64_t, std::int64_t>, ScriptedJoint::Choice> script;
    std::function<ScriptedJoint::Choice(std::int64_t, std::int64_t)> rule;
    // (id, frame, duration) of each token
    std::vector<std::tuple<std::int64_t, std::int64_t, int>> tokens;
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
};

TEST(TdtGreedyDecoderTest, EmitsTokensAndAdvancesByTheirDurations)
{
    // In the second case token 0 lasts 2 frames, so frame 1 is never scored; token 1 at frame 2
    // lasts 3 and leads to frame 5, from where blanks move one frame at a time. In the third, a
    // blank with duration 0 still moves on, or decoding would never leave the frame.
    const std::vector<DecodeCase> cases{
        {"only blanks visit every frame", 3, {}, {}, {}, {{0, blank}, {1, blank}, {2, blank}}},
        {"durations above one skip frames; the last token is fed until another is emitted",
         8,
         {{{0, blank}, {0, 2}}, {{2, 0}, {1, 3}}},
         {},
         {{0, 0, 2}, {1, 2, 3}},
         {{0, blank}, {2, 0}, {5, 1}, {6, 1}, {7, 1}}},
        {"duration zero stays on the frame until a blank, which moves one on",
         2,
         {{{0, blank}, {0, 0}}, {{0, 0}, {1, 0}}, {{0, 1}, {blank, 0}}},
         {},
         {{0, 0, 0}, {1, 0, 0}},
         {{0, blank}, {0, 0}, {0, 1}, {1, 1}}},
        {"a token that never stops at duration zero is capped per frame",
         2,
         {},
         [](std::int64_t, std::int64_t) { return ScriptedJoint::Choice{2, 0}; },
         {{2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 0}, {2, 1, 0}},
         {{0, blank}, {0, 2}, {0, 2}, {1, 2}, {1, 2}, {1, 2}}},
        {"a duration past the end stops", 3, {{{1, blank}, {0, 4}}}, {}, {{0, 1, 4}}, {{0, blank}, {1, blank}}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedJoint joint;
        joint.script = c.script;
        joint.rule = c.rule;
        TdtGreedyDecoder::Settings settings;
        settings.vocabularySize = vocabularySize;
        // The capped case reaches this limit on both of its frames, hence its 2 * 3 = 6 tokens.
        settings.maxSymbolsPerFrame = 3;
        const std::vector<TdtToken> tokens = TdtGreedyDecoder::decode(joint, c.frames, settings);
        std::vector<std::tuple<std::int64_t, std::int64_t, int>> got;
        for (const TdtToken& token : tokens)
            got.emplace_back(token.id, token.frame, token.duration);
        EXPECT_EQ(got, c.tokens);
        EXPECT_EQ(joint.calls, c.calls);
        // One kept state per emitted token: a blank must leave the joint's state as it was.
        EXPECT_EQ(joint.keptStates, int(tokens.size()));
    }
}

TEST(TdtGreedyDecoderTest, TokenProbabilityIsItsSoftmaxAmongTheTokens)
{
    ScriptedJoint joint;
    // Token 1 with duration 1 uses up the only frame, so exactly one token comes back. exp(5) is
    // about 148.4, which makes the expected probability 148.4 / 151.4, about 0.98.
    joint.script = {{{0, blank}, {1, 1}}};
    TdtGreedyDecoder::Settings settings;
    settings.vocabularySize = vocabularySize;
    const std::vector<TdtToken> tokens = TdtGreedyDecoder::decode(joint, 1, settings);
    ASSERT_EQ(tokens.size(), 1u);
    // Scores 5, 0, 0, 0 over the four tokens; the durations do not count.
    EXPECT_NEAR(tokens[0].probability, std::exp(5.0) / (std::exp(5.0) + 3.0), 1e-5);
}

TEST(TdtGreedyDecoderTest, ScoresOfTheWrongWidthAreAnUnexpectedModel)
{
    ScriptedJoint joint;
    TdtGreedyDecoder::Settings settings;
    // The joint still returns 9 scores while these settings call for 10. Without a width check the
    // duration scores would be read from the wrong place.
    settings.vocabularySize = vocabularySize + 1;
    try {
        TdtGreedyDecoder::decode(joint, 1, settings);
        FAIL() << "decoded scores of the wrong width";
    } catch (const ParakeetError& error) {
        EXPECT_EQ(error.code(), 5);
    }
}

} // namespace
} // namespace qm
