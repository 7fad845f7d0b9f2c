// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxResultSplitter.h"

#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/SystemSpeechRecognition.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Delivers the splitter's results, so they can be joined as the engine joins them.
class ScriptedRecognition final : public SystemSpeechRecognition {
public:
    explicit ScriptedRecognition(std::vector<SystemSpeechResult> results) : m_results(std::move(results)) {}
    // Delivery is synchronous and in list order, and the stop token is ignored, so a run hands
    // over the whole list.
    void run(const std::function<void(const SystemSpeechResult&)>& deliver, std::stop_token) override
    {
        for (const auto& result : m_results)
            deliver(result);
    }

private:
    std::vector<SystemSpeechResult> m_results;
};

// An entry that is no spoken word gives nullopt rather than an empty string. The number in
// brackets is cut off whatever its length, and "(2)" alone leaves no word behind.
TEST(PocketsphinxResultSplitterTest, FillersAndVariantMarkersNeverReachTheText)
{
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {u"and(2)"_qs, u"and"_qs},  {u"leisure(12)"_qs, u"leisure"_qs}, {u"mr"_qs, u"mr"_qs},
        {u"<s>"_qs, std::nullopt},  {u"</s>"_qs, std::nullopt},         {u"<sil>"_qs, std::nullopt},
        {u"[NOISE]"_qs, std::nullopt}, {u"++garbage++"_qs, std::nullopt}, {u"o'clock"_qs, u"o'clock"_qs},
        {u"(2)"_qs, std::nullopt},  {QString(), std::nullopt},
    };
    for (const auto& [entry, word] : cases)
        EXPECT_EQ(PocketsphinxResultSplitter::spokenWord(entry), word) << entry.toStdString();
}

TEST(PocketsphinxResultSplitterTest, APauseOfAtLeastThreeTenthsOfASecondEndsAResult)
{
    // Frames are 10 ms. "to" ends at frame 289, so its result ends at 2.90 s;
    // "consider" starts 30 frames later (a 0.30 s pause) and opens a new one,
    // while "much" starts 29 frames after "how" and stays in it.
    const std::vector<PocketsphinxWord> words = {
        {u"<s>"_qs, 0, 14},       {u"and(2)"_qs, 15, 36},   {u"leisure(2)"_qs, 226, 271}, {u"to"_qs, 272, 289},
        {u"<sil>"_qs, 290, 319},  {u"consider"_qs, 320, 344}, {u"how"_qs, 345, 390},      {u"[NOISE]"_qs, 391, 410},
        {u"much"_qs, 420, 432},   {u"</s>"_qs, 433, 440},
    };
    // Fillers don't fill a pause: <sil> covers all 30 frames between "to" and "consider", yet the
    // split still happens there.
    const auto results = PocketsphinxResultSplitter::split(words);
    // An assertion rather than an expectation, because the lines below index three results.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].text, u"and"_qs);
    // The leading <s> covers frames 0 to 14 but doesn't pull the start back to zero.
    EXPECT_DOUBLE_EQ(results[0].start, 0.15);
    // A word's last frame is inclusive, so "and" ends at (36 + 1) / 100 = 0.37 s.
    EXPECT_DOUBLE_EQ(results[0].end, 0.37);
    // Results after the first carry a leading space, so plain concatenation keeps words apart at
    // the boundaries.
    EXPECT_EQ(results[1].text, u" leisure to"_qs);
    EXPECT_DOUBLE_EQ(results[1].start, 2.26);
    EXPECT_DOUBLE_EQ(results[1].end, 2.90);
    EXPECT_EQ(results[2].text, u" consider how much"_qs);
    EXPECT_DOUBLE_EQ(results[2].start, 3.20);
    // The end comes from "much", (432 + 1) / 100, not from the closing </s> at frame 440.
    EXPECT_DOUBLE_EQ(results[2].end, 4.33);

    ScriptedRecognition recognition(results);
    const auto collected = AppleSpeechEngine::collectResults(recognition, {});
    EXPECT_EQ(collected.text, u"and leisure to consider how much"_qs);
    ASSERT_EQ(collected.segments.size(), 3u);
    // The separating space is gone from the segment's own text.
    EXPECT_EQ(collected.segments[1].text, u"leisure to"_qs);
    // Segment ids count from zero in delivery order.
    EXPECT_EQ(collected.segments[2].id, 2);
}

TEST(PocketsphinxResultSplitterTest, OnlyFillersOrNothingGiveNoResults)
{
    EXPECT_TRUE(PocketsphinxResultSplitter::split({}).empty());
    EXPECT_TRUE(PocketsphinxResultSplitter::split({{u"<s>"_qs, 0, 50}, {u"<sil>"_qs, 51, 300}, {u"</s>"_qs, 301, 310}})
                    .empty());
}

} // namespace
} // namespace qm
