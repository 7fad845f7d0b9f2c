// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker pipeline on the inference runtime with generated graphs whose
// behaviour is known (the published graphs run in the real-model program).
#include "speech/diarization/DiarizationError.h"
#include "speech/diarization/LinuxDiarizationBackends.h"
#include "speech/diarization/OnnxSpeakerEmbedding.h"
#include "speech/diarization/OnnxSpeakerModels.h"
#include "speech/diarization/OnnxSpeakerSegmentation.h"
#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/diarization/SpeakerPipeline.h"
#include "speech/support/TestGraph.h"

#include "SpeakerTestGraphs.h"
#include "TwoVoiceFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace qm {
namespace {

using Graphs = test::SpeakerTestGraphs;

struct Turn {
    int speaker;
    double start;
    double end;
};

void expectTurns(const std::vector<PyannoteSegment>& segments, const std::vector<Turn>& expected, double tolerance)
{
    ASSERT_EQ(segments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(segments[i].speakers.size(), 1u) << i;
        EXPECT_EQ(segments[i].speakers.front(), expected[i].speaker) << i;
        EXPECT_NEAR(segments[i].start, expected[i].start, tolerance) << i;
        EXPECT_NEAR(segments[i].end, expected[i].end, tolerance) << i;
    }
}

class OnnxSpeakerPipelineTest : public ::testing::Test {
protected:
    QTemporaryDir store;
};

TEST_F(OnnxSpeakerPipelineTest, TwoVoicesInThreeTurnsGiveThreeSpansOfTwoSpeakers)
{
    Graphs::writeStore(store.path());
    OnnxSpeakerModels models(store.path());
    models.load();
    const std::vector<float> samples = Graphs::threeTurns();
    for (bool exclusive : {true, false}) {
        SpeakerPipelineOptions options;
        options.exclusive = exclusive;
        expectTurns(models.diarize(samples, options), {{0, 0, 4}, {1, 4, 9}, {0, 9, 12}}, 0.3);
    }
    // The offline configuration's denser windows agree.
    SpeakerPipelineOptions dense = LinuxOfflineDiarizerBackend::pipelineOptions(OfflineDiarizerConfiguration::make(0, true));
    expectTurns(models.diarize(samples, dense), {{0, 0, 4}, {1, 4, 9}, {0, 9, 12}}, 0.3);

    SpeakerPipelineOptions one;
    one.numberOfSpeakers = 1;
    expectTurns(models.diarize(samples, one), {{0, 0, 12}}, 0.3);
    SpeakerPipelineOptions three;
    three.numberOfSpeakers = 3; // four voiceprints of two voices: one voice splits
    std::set<int> speakers;
    for (const PyannoteSegment& segment : models.diarize(samples, three))
        speakers.insert(segment.speakers.front());
    EXPECT_EQ(speakers.size(), 3u);
}

TEST_F(OnnxSpeakerPipelineTest, ShortAndSilentInputsGiveNoTurnsOrOnlyTheSpeech)
{
    Graphs::writeStore(store.path());
    OnnxSpeakerModels models(store.path());
    models.load();
    EXPECT_TRUE(models.diarize({}, {}).empty());
    EXPECT_TRUE(models.diarize(std::vector<float>(5 * 16000, 0.0f), {}).empty());
    // Half a second of speech is too little for a voiceprint: nobody is named.
    EXPECT_TRUE(models.diarize(Graphs::voice(0, 0.5), {}).empty());
    // A padded single window: 1 s of silence, then 3 s of B.
    std::vector<float> samples(16000, 0.0f);
    const std::vector<float> b = Graphs::voice(1, 3.0);
    samples.insert(samples.end(), b.begin(), b.end());
    expectTurns(models.diarize(samples, {}), {{0, 1, 4}}, 0.05);
}

// The published graph's frames are 270 samples apart and 991 wide, not
// equal pieces of the window: a voice late in a window is timed by where
// those frames hear it (taking them as 10 s / 589 pieces put it 20-30 ms late).
TEST_F(OnnxSpeakerPipelineTest, TurnsAreTimedByTheGraphsWideFrames)
{
    test::TestGraph::writeBytes(store.filePath(u"wide.onnx"_qs), Graphs::convolutionSegmentation());
    test::TestGraph::writeBytes(store.filePath(u"variance.onnx"_qs), Graphs::embedding());
    OnnxSpeakerSegmentation segmentation(store.filePath(u"wide.onnx"_qs));
    OnnxSpeakerEmbedding embedding(store.filePath(u"variance.onnx"_qs));
    const SegmentationFrameLayout layout = segmentation.frameLayout(160000, 589);
    EXPECT_DOUBLE_EQ(layout.stepSamples, 270);
    EXPECT_DOUBLE_EQ(layout.widthSamples, 991);
    // A graph of any other frame count cuts its window into equal pieces.
    EXPECT_DOUBLE_EQ(segmentation.frameLayout(160000, 500).stepSamples, 320);
    EXPECT_DOUBLE_EQ(segmentation.frameLayout(160000, 500).widthSamples, 320);

    SpeakerPipeline pipeline(segmentation, embedding);
    std::vector<float> samples(std::size_t(8.5 * 16000), 0.0f);
    const std::vector<float> a = Graphs::voice(0, 1.4);
    samples.insert(samples.end(), a.begin(), a.end());
    samples.resize(10 * 16000, 0.0f);
    expectTurns(pipeline.diarize(samples, {}), {{0, 8.5, 9.9}}, 0.015);
}

TEST_F(OnnxSpeakerPipelineTest, SilentOrBrokenVoiceprintsAreNeverClustered)
{
    for (auto kind : {Graphs::Voiceprints::zeros, Graphs::Voiceprints::notANumber}) {
        Graphs::writeStore(store.path(), kind);
        OnnxSpeakerModels models(store.path());
        models.load();
        EXPECT_TRUE(models.diarize(Graphs::threeTurns(), {}).empty());
    }
}

TEST_F(OnnxSpeakerPipelineTest, GraphsOfOtherShapesOrMissingFilesFailClearly)
{
    const auto code = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const DiarizationError& error) {
            return error.code();
        }
        return 0;
    };
    // Nothing in the store, or a file that is no graph.
    OnnxSpeakerModels empty(store.path());
    EXPECT_EQ(code([&] { empty.load(); }), 4);
    EXPECT_FALSE(empty.isLoaded());
    EXPECT_EQ(code([&] { empty.diarize(Graphs::threeTurns(), {}); }), 4);
    Graphs::writeStore(store.path());
    test::TestGraph::writeBytes(SpeakerModelFiles::segmentationPath(store.path()), "not a graph");
    EXPECT_EQ(code([&] { empty.load(); }), 4);

    // Six classes per frame instead of seven.
    test::TestGraph::writeBytes(SpeakerModelFiles::segmentationPath(store.path()), Graphs::segmentation(6));
    OnnxSpeakerModels sixClasses(store.path());
    sixClasses.load();
    EXPECT_EQ(code([&] { sixClasses.diarize(Graphs::threeTurns(), {}); }), 3);

    // A voiceprint graph without the "feats" input.
    test::TestGraph renamed;
    renamed.addInput("features", test::TestGraph::Type::float32, {1, -1, 80});
    renamed.addNode("Identity", {"features"}, {"embs"});
    renamed.addOutput("embs", test::TestGraph::Type::float32, {1, -1, 80});
    const QString path = store.filePath(u"renamed.onnx"_qs);
    renamed.writeTo(path);
    EXPECT_EQ(code([&] { OnnxSpeakerEmbedding{path}; }), 3);

    // A voiceprint graph whose output is not 256 numbers.
    test::TestGraph wide;
    wide.addInput("feats", test::TestGraph::Type::float32, {1, -1, 80});
    wide.addNode("Identity", {"feats"}, {"embs"});
    wide.addOutput("embs", test::TestGraph::Type::float32, {1, -1, 80});
    wide.writeTo(path);
    OnnxSpeakerEmbedding widened(path);
    std::vector<float> features(80 * 10, 1.0f);
    EXPECT_EQ(code([&] { widened.embed(features, 10); }), 3);
}

TEST_F(OnnxSpeakerPipelineTest, EnginesOfBothBackEndsLoadFromTheStoreAndUnload)
{
    Graphs::writeStore(store.path());
    LinuxPyannoteBackend backend;
    PyannoteEngineConfiguration configuration;
    configuration.modelFolder = store.path();
    const auto engine = backend.createEngine(configuration);
    engine->initialize();
    engine->loadModels();
    PyannoteDiarizationOptions options;
    expectTurns(engine->diarize(Graphs::threeTurns(), options), {{0, 0, 4}, {1, 4, 9}, {0, 9, 12}}, 0.3);
    options.numberOfSpeakers = 1;
    expectTurns(engine->diarize(Graphs::threeTurns(), options), {{0, 0, 12}}, 0.3);
    engine->unloadModels();
    EXPECT_THROW(engine->diarize(Graphs::threeTurns(), options), DiarizationError);

    // The offline configuration's values reach the pipeline.
    const SpeakerPipelineOptions offline =
        LinuxOfflineDiarizerBackend::pipelineOptions(OfflineDiarizerConfiguration::make(4, false));
    EXPECT_DOUBLE_EQ(offline.stepSeconds, 2.0);
    EXPECT_EQ(offline.numberOfSpeakers, 4);
    EXPECT_DOUBLE_EQ(offline.minEmbeddingSeconds, 1.0);
    EXPECT_DOUBLE_EQ(offline.minGapSeconds, 0.1);
    EXPECT_TRUE(offline.exclusive);
    EXPECT_FALSE(LinuxOfflineDiarizerBackend::pipelineOptions(OfflineDiarizerConfiguration::make(0, true)).numberOfSpeakers);
}

// Segments of one label less than 0.3 s apart (a pause inside a sentence)
// joined into one turn.
std::vector<PyannoteSegment> joined(std::vector<PyannoteSegment> segments)
{
    std::vector<PyannoteSegment> turns;
    for (PyannoteSegment& segment : segments) {
        if (!turns.empty() && turns.back().speakers == segment.speakers && segment.start - turns.back().end < 0.3f)
            turns.back().end = std::max(turns.back().end, segment.end);
        else
            turns.push_back(std::move(segment));
    }
    return turns;
}

// Every true turn of the two-voice fixture is best covered by a turn of one
// label per voice, with its ends within `tolerance` of the truth.
void expectVoicesTold(const std::vector<PyannoteSegment>& found, const test::TwoVoiceFixture& fixture,
                      double tolerance)
{
    const std::vector<PyannoteSegment> segments = joined(found);
    ASSERT_FALSE(segments.empty());
    std::map<int, std::set<int>> labelsOfVoice;
    for (const auto& turn : fixture.turns) {
        const PyannoteSegment* best = nullptr;
        double bestOverlap = 0;
        for (const PyannoteSegment& segment : segments) {
            const double overlap = std::min<double>(turn.end, segment.end) - std::max<double>(turn.start, segment.start);
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = &segment;
            }
        }
        ASSERT_NE(best, nullptr);
        EXPECT_NEAR(best->start, turn.start, tolerance) << turn.start;
        EXPECT_NEAR(best->end, turn.end, tolerance) << turn.start;
        labelsOfVoice[turn.speaker].insert(best->speakers.front());
    }
    ASSERT_EQ(labelsOfVoice.size(), 2u);
    EXPECT_EQ(labelsOfVoice[0].size(), 1u);
    EXPECT_EQ(labelsOfVoice[1].size(), 1u);
    EXPECT_NE(*labelsOfVoice[0].begin(), *labelsOfVoice[1].begin());
}

// The espeak-ng and flite voices through the whole pipeline, with graphs
// that tell them apart by pitch and voiceprints drawn from their features.
TEST_F(OnnxSpeakerPipelineTest, TheTwoSyntheticVoicesAreToldApartByPitch)
{
    test::TestGraph::writeBytes(store.filePath(u"pitch.onnx"_qs), Graphs::pitchSegmentation());
    test::TestGraph::writeBytes(store.filePath(u"bands.onnx"_qs), Graphs::lowBandEmbedding());
    OnnxSpeakerSegmentation segmentation(store.filePath(u"pitch.onnx"_qs));
    OnnxSpeakerEmbedding embedding(store.filePath(u"bands.onnx"_qs));
    SpeakerPipeline pipeline(segmentation, embedding);
    const test::TwoVoiceFixture fixture = test::TwoVoiceFixture::make();
    SpeakerPipelineOptions options;
    options.numberOfSpeakers = 2;
    expectVoicesTold(pipeline.diarize(fixture.samples, options), fixture, 0.5);
}

} // namespace
} // namespace qm
