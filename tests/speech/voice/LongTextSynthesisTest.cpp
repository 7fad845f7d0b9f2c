// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/LongTextSynthesis.h"

#include "speech/voice/TextToSpeech.h"
#include "speech/voice/VoiceStyle.h"
#include "speech/voice/VoiceTestPack.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace qm {
namespace {

using test::VoiceTestPack;

// The [begin, end) runs of zero samples.
std::vector<std::pair<std::size_t, std::size_t>> silences(const std::vector<float>& samples)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0.0F)
            continue;
        if (!runs.empty() && runs.back().second == i)
            ++runs.back().second;
        else
            runs.emplace_back(i, i + 1);
    }
    return runs;
}

class LongTextSynthesisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VoiceTestPack::writeTo(m_folder.path());
        m_engine = TextToSpeech::load(m_folder.path());
        m_style = loadVoiceStyle({VoiceTestPack::stylePath(m_folder.path())});
    }

    std::vector<float> read(const QString& text, float speed = 1.0F)
    {
        return synthesizeLongText(*m_engine, text, QStringLiteral("en"), m_style, 2, speed, VoiceTestPack::sampleRate);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TextToSpeech> m_engine;
    VoiceStyle m_style;
};

TEST_F(LongTextSynthesisTest, ChunksAreCutToTheirDurationAndJoinedByQuarterSecondPauses)
{
    // Each paragraph is a chunk: "<en>A.</en>" is 11 scalars, 1.375 s, 22 of
    // the vocoder's 44 samples; the pause is trunc(16 × 0.25) = 4 samples.
    const std::vector<float> three = read(QStringLiteral("A.\n\nB.\n\nC."));
    EXPECT_EQ(three.size(), 22U + 4 + 22 + 4 + 22);
    EXPECT_EQ(silences(three), (std::vector<std::pair<std::size_t, std::size_t>>{{22, 26}, {48, 52}}));

    const std::vector<float> one = read(QStringLiteral("A."));
    EXPECT_EQ(one.size(), 22U);
    EXPECT_TRUE(silences(one).empty());

    // At double speed each chunk keeps 11 samples; the pauses stay.
    EXPECT_EQ(read(QStringLiteral("A.\n\nB."), 2.0F).size(), 11U + 4 + 11);
}

} // namespace
} // namespace qm
