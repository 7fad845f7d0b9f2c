// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker graphs as published, fetched from the model hub (the
// real-model stage): what the pyannote segmentation graph hears in real
// voices, the whole pipeline over a conversation with known turns, and, with
// the WeSpeaker voiceprint graph as well, the automatic speaker count.
#include "speech/diarization/OnnxSpeakerEmbedding.h"
#include "speech/diarization/OnnxSpeakerSegmentation.h"
#include "speech/diarization/PowersetClasses.h"
#include "speech/diarization/SpeakerPipeline.h"
#include "speech/support/TestGraph.h"
#include "support/EngineThreads.h"
#include "support/models/RealModelCache.h"
#include "support/models/RealModelPins.h"
#include "support/speech/DiarizationErrorRate.h"

#include "ConversationFixture.h"
#include "SpeakerTestGraphs.h"
#include "TwoVoiceFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace qm {
namespace {

constexpr int rate = 16000;
constexpr std::int64_t windowSamples = 10 * rate;

// The classes of the frames of one window, as the pipeline decodes them.
struct WindowClasses {
    std::vector<int> perFrame; // powerset class of each frame
    SegmentationFrameLayout layout;

    // The frames whose centre lies in [from, to) seconds of the window.
    std::vector<int> between(double from, double to) const
    {
        std::vector<int> classes;
        for (std::size_t k = 0; k < perFrame.size(); ++k) {
            const double centre = layout.centreSeconds(std::int64_t(k));
            if (centre >= from && centre < to)
                classes.push_back(perFrame[k]);
        }
        return classes;
    }
};

int speakersOf(int powersetClass)
{
    const auto active = PowersetClasses::activeSpeakers(powersetClass);
    return int(std::count(active.begin(), active.end(), true));
}

// The local speaker heard alone most often among `classes`, or -1.
int dominantSpeaker(const std::vector<int>& classes)
{
    std::map<int, int> alone;
    for (int c : classes) {
        if (speakersOf(c) == 1)
            ++alone[c];
    }
    if (alone.empty())
        return -1;
    return std::max_element(alone.begin(), alone.end(), [](auto a, auto b) { return a.second < b.second; })->first;
}

double share(const std::vector<int>& classes, const std::function<bool(int)>& test)
{
    if (classes.empty())
        return 0;
    return double(std::count_if(classes.begin(), classes.end(), test)) / double(classes.size());
}

std::vector<test::SpeakerTurn> turnsOf(const std::vector<PyannoteSegment>& segments)
{
    std::vector<test::SpeakerTurn> turns;
    for (const PyannoteSegment& segment : segments) {
        for (int speaker : segment.speakers)
            turns.push_back({speaker, segment.start, segment.end});
    }
    return turns;
}

void printErrors(const char* what, const test::DiarizationErrors& errors, std::size_t speakers)
{
    std::fprintf(stderr,
                 "%s: %zu speakers found, diarization error rate %.3f (missed %.2f s, false alarm %.2f s, "
                 "confusion %.2f s of %.2f s)\n",
                 what, speakers, errors.rate(), errors.missed, errors.falseAlarm, errors.confusion, errors.reference);
}

std::size_t speakerCount(const std::vector<PyannoteSegment>& segments)
{
    std::set<int> speakers;
    for (const PyannoteSegment& segment : segments)
        speakers.insert(segment.speakers.begin(), segment.speakers.end());
    return speakers.size();
}

// The segmentation graph, fetched and loaded once for the whole program.
class SpeakerSegmentationRealModelTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<OnnxSpeakerSegmentation> segmentation;

    void SetUp() override
    {
        if (segmentation)
            return;
        QM_REAL_MODEL(path, test::pins::pyannoteSegmentation());
        segmentation = std::make_unique<OnnxSpeakerSegmentation>(path, test::engineThreads());
    }

    static WindowClasses classify(std::vector<float> window)
    {
        window.resize(std::size_t(windowSamples), 0.0f);
        const std::vector<float> scores = segmentation->scores(window);
        const std::int64_t frames = std::int64_t(scores.size()) / PowersetClasses::classCount;
        WindowClasses result{{}, segmentation->frameLayout(windowSamples, frames)};
        const std::vector<std::uint8_t> activities = PowersetClasses::decode(scores);
        for (std::int64_t k = 0; k < frames; ++k) {
            std::array<bool, PowersetClasses::localSpeakers> active{};
            for (std::size_t s = 0; s < active.size(); ++s)
                active[s] = activities[std::size_t(k) * active.size() + s] != 0;
            int powersetClass = 0;
            while (powersetClass + 1 < PowersetClasses::classCount
                   && PowersetClasses::activeSpeakers(powersetClass) != active)
                ++powersetClass;
            result.perFrame.push_back(powersetClass);
        }
        return result;
    }

    static test::ConversationFixture conversation(int speakers)
    {
        std::optional<test::ConversationFixture> fixture = test::ConversationFixture::make(speakers);
        if (!fixture)
            ADD_FAILURE() << "pocketsphinx-testdata is not installed";
        return fixture ? std::move(*fixture) : test::ConversationFixture{};
    }

    // The fixture's samples of the 10 s window starting at `start` seconds.
    static std::vector<float> windowAt(const test::ConversationFixture& fixture, double start)
    {
        const auto from = std::size_t(start * rate);
        const std::size_t to = std::min(fixture.samples.size(), from + std::size_t(windowSamples));
        return {fixture.samples.begin() + long(from), fixture.samples.begin() + long(to)};
    }
};

// The graph's frames: 589 in a 10 s window, 270 samples apart and 991 wide
// (the receptive field of its convolutions), whatever the window's length.
TEST_F(SpeakerSegmentationRealModelTest, FramesAre270SamplesApartAnd991Wide)
{
    for (const std::int64_t samples : {windowSamples, std::int64_t(5 * rate), std::int64_t(2 * rate)}) {
        const std::vector<float> window(std::size_t(samples), 0.0f);
        const std::int64_t frames = std::int64_t(segmentation->scores(window).size()) / PowersetClasses::classCount;
        EXPECT_EQ(frames, (samples - 991) / 270 + 1) << samples;
        const SegmentationFrameLayout layout = segmentation->frameLayout(samples, frames);
        EXPECT_DOUBLE_EQ(layout.stepSamples, 270) << samples;
        EXPECT_DOUBLE_EQ(layout.widthSamples, 991) << samples;
    }
    EXPECT_EQ(classify({}).perFrame.size(), 589u);
}

// Digital silence and the pauses around a sentence read as nobody, the
// sentence as one voice; the graph scales each window itself, so a quiet
// copy of the samples reads the same.
TEST_F(SpeakerSegmentationRealModelTest, SilenceIsNobodyAndOneReaderIsOneVoice)
{
    const test::ConversationFixture fixture = conversation(2);
    ASSERT_FALSE(fixture.turns.empty());
    const test::SpeakerTurn& sentence = fixture.turns.front(); // the LibriVox reader, after 0.5 s of silence
    ASSERT_EQ(sentence.speaker, 0);
    std::vector<float> window(std::size_t(2 * rate), 0.0f);
    const auto from = std::size_t(sentence.start * rate);
    const auto to = std::size_t(sentence.end * rate);
    window.insert(window.end(), fixture.samples.begin() + long(from), fixture.samples.begin() + long(to));
    const double end = 2 + sentence.end - sentence.start;

    const WindowClasses heard = classify(window);
    EXPECT_EQ(share(heard.between(0, 1.9), [](int c) { return c == 0; }), 1.0);
    EXPECT_EQ(share(heard.between(end + 0.1, 10), [](int c) { return c == 0; }), 1.0);
    const std::vector<int> speech = heard.between(2.1, end - 0.1);
    EXPECT_GE(share(speech, [](int c) { return speakersOf(c) == 1; }), 0.85);
    const int reader = dominantSpeaker(speech);
    EXPECT_GE(share(speech, [&](int c) { return c == reader || c == 0; }), 0.95);

    std::vector<float> quiet = window;
    for (float& value : quiet)
        value *= 0.05f;
    const WindowClasses quietly = classify(quiet);
    std::size_t same = 0;
    for (std::size_t k = 0; k < heard.perFrame.size(); ++k)
        same += heard.perFrame[k] == quietly.perFrame[k] ? 1 : 0;
    EXPECT_GE(double(same) / double(heard.perFrame.size()), 0.98);
}

// Within a window, the next turn of another voice is mostly another local
// speaker (the graph hears the card-game speaker and espeak-ng's voice as
// one: only voiceprints tell those two apart), and the two voices of the
// overlap are heard together.
TEST_F(SpeakerSegmentationRealModelTest, AnotherVoiceIsAnotherLocalSpeakerAndAnOverlapIsTwo)
{
    const test::ConversationFixture fixture = conversation(test::ConversationFixture::mostSpeakers);
    int pairs = 0;
    int told = 0;
    for (std::size_t i = 0; i + 1 < fixture.turns.size(); ++i) {
        const test::SpeakerTurn& first = fixture.turns[i];
        const test::SpeakerTurn& second = fixture.turns[i + 1];
        if (first.speaker == second.speaker || second.start < first.end)
            continue;
        const double start = std::max(0.0, first.start - 0.5);
        if (second.end - start > 10)
            continue;
        const WindowClasses heard = classify(windowAt(fixture, start));
        const int a = dominantSpeaker(heard.between(first.start - start + 0.1, first.end - start - 0.1));
        const int b = dominantSpeaker(heard.between(second.start - start + 0.1, second.end - start - 0.1));
        ++pairs;
        told += a >= 0 && b >= 0 && a != b ? 1 : 0;
        std::fprintf(stderr, "voices %d and %d at %.1f s: local speakers %d and %d\n", first.speaker,
                     second.speaker, first.start, a, b);
    }
    ASSERT_GE(pairs, 8);
    EXPECT_GE(double(told) / pairs, 0.6) << told << " of " << pairs;

    const auto overlap = std::find_if(fixture.turns.begin() + 1, fixture.turns.end(), [&](const auto& turn) {
        return turn.start < (&turn - 1)->end;
    });
    ASSERT_NE(overlap, fixture.turns.end());
    const double start = overlap->start - 5;
    const WindowClasses heard = classify(windowAt(fixture, start));
    const std::vector<int> both = heard.between(overlap->start - start + 0.1, (overlap - 1)->end - start - 0.1);
    const double two = share(both, [](int c) { return speakersOf(c) == 2; });
    std::fprintf(stderr, "overlap: %.0f%% of its frames hear two speakers\n", two * 100);
    EXPECT_GE(two, 0.5);
}

// The class the graph gives two voices at once names the same two local
// speakers as the classes it gives each of them alone, just before and just
// after: the order of the powerset classes is the graph's.
TEST_F(SpeakerSegmentationRealModelTest, TwoVoicesAtOnceAreTheClassOfBothAlone)
{
    const test::ConversationFixture fixture = conversation(test::ConversationFixture::mostSpeakers);
    const auto turnOf = [&](int voice, int round) {
        const auto found = std::find_if(fixture.turns.begin(), fixture.turns.end(), [&](const test::SpeakerTurn& turn) {
            return turn.speaker == voice && round-- == 0;
        });
        return found == fixture.turns.end() ? test::SpeakerTurn{} : *found;
    };
    const auto samplesOf = [&](const test::SpeakerTurn& turn) {
        return std::vector<float>(fixture.samples.begin() + long(turn.start * rate),
                                  fixture.samples.begin() + long(turn.end * rate));
    };
    int checked = 0;
    for (const int other : {1, 2, 3}) {
        for (const int round : {0, 2, 3}) {
            // A sentence of the LibriVox reader, and the other voice from 1 s before its end.
            const test::SpeakerTurn first = turnOf(0, round);
            const test::SpeakerTurn second = turnOf(other, round + 1);
            std::vector<float> window = samplesOf(first);
            const std::vector<float> joining = samplesOf(second);
            const double together = first.end - first.start - 1.0;
            const auto offset = std::size_t(together * rate);
            window.resize(std::max(window.size(), offset + joining.size()), 0.0f);
            for (std::size_t i = 0; i < joining.size(); ++i)
                window[offset + i] += joining[i];
            window.resize(std::min(window.size(), std::size_t(windowSamples)));
            const double end = double(window.size()) / rate;

            const WindowClasses heard = classify(window);
            const int before = dominantSpeaker(heard.between(0.2, together - 0.1));
            const int after = dominantSpeaker(heard.between(together + 1.1, end - 0.1));
            std::map<int, int> classes;
            for (int c : heard.between(together + 0.1, together + 0.9))
                ++classes[c];
            const int both =
                std::max_element(classes.begin(), classes.end(), [](auto a, auto b) { return a.second < b.second; })
                    ->first;
            std::fprintf(stderr, "voices 0 and %d: alone %d and %d, together %d\n", other, before, after, both);
            if (before < 0 || after < 0 || before == after)
                continue; // a stretch too short to be heard alone
            auto expected = PowersetClasses::activeSpeakers(before);
            const auto joined = PowersetClasses::activeSpeakers(after);
            for (std::size_t s = 0; s < expected.size(); ++s)
                expected[s] = expected[s] || joined[s];
            EXPECT_EQ(PowersetClasses::activeSpeakers(both), expected) << other << " " << round;
            ++checked;
        }
    }
    EXPECT_GE(checked, 6);
}

// The whole pipeline with the real segmentation graph over every window of
// the conversation: where speech is found, after the windows are joined,
// matches the turn list. The voiceprints come from a generated graph (the
// variance of the lowest filter-bank bands), so only missed speech and false
// alarm are held to a bound; the speaker confusion is printed.
TEST_F(SpeakerSegmentationRealModelTest, TheJoinedWindowsFindTheConversationsSpeech)
{
    QTemporaryDir store;
    test::TestGraph::writeBytes(store.filePath(u"bands.onnx"_qs), test::SpeakerTestGraphs::lowBandEmbedding());
    OnnxSpeakerEmbedding embedding(store.filePath(u"bands.onnx"_qs), test::engineThreads());
    SpeakerPipeline pipeline(*segmentation, embedding);
    for (const int speakers : {2, 4}) {
        const test::ConversationFixture fixture = conversation(speakers);
        for (const double step : {2.5, 1.0}) {
            SpeakerPipelineOptions options;
            options.stepSeconds = step;
            options.numberOfSpeakers = speakers;
            const std::vector<PyannoteSegment> found = pipeline.diarize(fixture.samples, options);
            const test::DiarizationErrors errors = test::diarizationErrors(fixture.turns, turnsOf(found));
            std::fprintf(stderr, "%d voices, windows every %.1f s: ", speakers, step);
            printErrors("real segmentation", errors, speakerCount(found));
            EXPECT_LE((errors.missed + errors.falseAlarm) / errors.reference, 0.12) << speakers << " " << step;
        }
    }
}

// Both published graphs; QM_SPEAKER_MODELS may name a folder that already
// holds model.onnx and voxceleb_resnet34.onnx.
class OnnxSpeakerPipelineRealModels : public SpeakerSegmentationRealModelTest {
protected:
    void SetUp() override
    {
        SpeakerSegmentationRealModelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Asked of the hub once for the whole program.
        static const test::RealModelFetch voiceprints = test::RealModelCache::fetch(test::pins::wespeakerResNet34());
        if (voiceprints.failed)
            FAIL() << voiceprints.reason.toStdString();
        if (!voiceprints)
            GTEST_SKIP() << voiceprints.reason.toStdString();
        if (!embedding)
            embedding = std::make_unique<OnnxSpeakerEmbedding>(*voiceprints.path, test::engineThreads());
        pipeline = std::make_unique<SpeakerPipeline>(*segmentation, *embedding);
    }

    static inline std::unique_ptr<OnnxSpeakerEmbedding> embedding;
    std::unique_ptr<SpeakerPipeline> pipeline;
};

TEST_F(OnnxSpeakerPipelineRealModels, TheTwoSyntheticVoicesGetOneLabelEach)
{
    const test::TwoVoiceFixture voices = test::TwoVoiceFixture::make();
    std::vector<test::SpeakerTurn> reference;
    for (const auto& turn : voices.turns)
        reference.push_back({turn.speaker, turn.start, turn.end});
    const std::vector<PyannoteSegment> found = pipeline->diarize(voices.samples, {});
    printErrors("espeak-ng and flite", test::diarizationErrors(reference, turnsOf(found)), speakerCount(found));
    EXPECT_EQ(speakerCount(found), 2u);
}

// The automatic count finds the conversation's two, three and four voices.
TEST_F(OnnxSpeakerPipelineRealModels, TheConversationsSpeakersAreCounted)
{
    for (int speakers = 2; speakers <= test::ConversationFixture::mostSpeakers; ++speakers) {
        const test::ConversationFixture fixture = conversation(speakers);
        const std::vector<PyannoteSegment> found = pipeline->diarize(fixture.samples, {});
        std::fprintf(stderr, "%d voices: ", speakers);
        printErrors("automatic count", test::diarizationErrors(fixture.turns, turnsOf(found)), speakerCount(found));
        EXPECT_EQ(speakerCount(found), std::size_t(speakers));
    }
}

} // namespace
} // namespace qm
