// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker pipeline reading a recording a window at a time: the same turns
// as over the whole samples, a stop between windows, and the reader's errors.
#include "base/CancellationError.h"
#include "platform/media/DecodedAudioSink.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioSampleLoaderError.h"
#include "speech/diarization/LinuxDiarizationBackends.h"
#include "speech/diarization/OnnxSpeakerEmbedding.h"
#include "speech/diarization/OnnxSpeakerModels.h"
#include "speech/diarization/OnnxSpeakerSegmentation.h"
#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/diarization/SpeakerPipeline.h"
#include "speech/support/TestGraph.h"

#include "SpeakerTestGraphs.h"
#include "TestWav.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

using Graphs = test::SpeakerTestGraphs;

// Turns of A and B of uneven lengths with pauses between some, cut to
// `seconds`: every window of the pipeline hears a different mix.
std::vector<float> conversation(double seconds)
{
    const std::pair<int, double> turns[] = {{0, 3.7}, {1, 5.2}, {-1, 1.3}, {0, 2.9}, {1, 6.1},
                                            {0, 4.4}, {-1, 0.8}, {1, 3.3}, {0, 7.6}, {1, 2.2}};
    std::vector<float> samples;
    const auto total = std::size_t(std::llround(seconds * 16000));
    while (samples.size() < total) {
        for (const auto& [speaker, length] : turns) {
            const std::vector<float> piece =
                speaker < 0 ? std::vector<float>(std::size_t(length * 16000), 0.0f) : Graphs::voice(speaker, length);
            samples.insert(samples.end(), piece.begin(), piece.end());
        }
    }
    samples.resize(total);
    return samples;
}

bool writeConversation(const QString& path, const std::vector<float>& samples)
{
    std::vector<qint16> pcm;
    pcm.reserve(samples.size());
    for (float sample : samples)
        pcm.push_back(qint16(std::lround(sample * 32767.0f)));
    return test::writeWav(path, pcm, 16000, 1);
}

// Hands samples over in pieces of `piece` samples, as a decoder does.
SpeakerPipeline::Feed piecesOf(const std::vector<float>& samples, std::size_t piece)
{
    return [&samples, piece](DecodedAudioSink& sink) {
        for (std::size_t at = 0; at < samples.size(); at += piece) {
            const std::size_t count = std::min(piece, samples.size() - at);
            sink.take({reinterpret_cast<const std::uint8_t*>(samples.data() + at), count * sizeof(float)});
        }
    };
}

void expectSameTurns(const std::vector<PyannoteSegment>& got, const std::vector<PyannoteSegment>& whole,
                     const std::string& what)
{
    ASSERT_EQ(got.size(), whole.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].speakers, whole[i].speakers) << what << " turn " << i;
        EXPECT_EQ(got[i].start, whole[i].start) << what << " turn " << i;
        EXPECT_EQ(got[i].end, whole[i].end) << what << " turn " << i;
    }
}

// The segmentation graph, counting its windows and running `onWindow` after each.
class CountedSegmentation final : public SpeakerSegmentationModel {
public:
    explicit CountedSegmentation(SpeakerSegmentationModel& inner) : m_inner(inner) {}
    std::vector<float> scores(std::span<const float> window) override
    {
        std::vector<float> result = m_inner.scores(window);
        ++windows;
        if (onWindow)
            onWindow(windows);
        return result;
    }
    SegmentationFrameLayout frameLayout(std::int64_t windowSamples, std::int64_t frames) const override
    {
        return m_inner.frameLayout(windowSamples, frames);
    }

    int windows = 0;
    std::function<void(int)> onWindow;

private:
    SpeakerSegmentationModel& m_inner;
};

class SpeakerPipelineStreamTest : public ::testing::Test {
protected:
    QTemporaryDir store;
};

// Lengths around the window edges: shorter than a window, exactly one, the
// last window ending exactly at the end (10 s + 8 steps of 2.5 s, 10 of 2 s)
// or a sample past it, and a long run of windows. Whether the samples come in decoder-sized
// pieces, all at once or from a file, the turns are the whole samples' own.
TEST_F(SpeakerPipelineStreamTest, AFileLongerThanSeveralWindowsGivesTheTurnsOfTheWholeSamples)
{
    Graphs::writeStore(store.path());
    test::TestGraph::writeBytes(store.filePath(u"wide.onnx"_qs), Graphs::convolutionSegmentation());
    OnnxSpeakerModels models(store.path());
    models.load();
    OnnxSpeakerSegmentation wide(store.filePath(u"wide.onnx"_qs));
    OnnxSpeakerEmbedding embedding(SpeakerModelFiles::embeddingPath(store.path()));
    SpeakerPipeline widePipeline(wide, embedding);
    const SpeakerPipelineOptions dense =
        LinuxOfflineDiarizerBackend::pipelineOptions(OfflineDiarizerConfiguration::make(0, true));
    bool sawSeveralTurns = false;
    for (const double seconds : {0.0, 3.0, 10.0, 10.0 + 1.0 / 16000, 30.0, 30.0 + 1.0 / 16000, 47.3}) {
        const std::vector<float> samples = conversation(seconds);
        const QString path = store.filePath(u"talk-%1.wav"_qs.arg(samples.size()));
        ASSERT_TRUE(writeConversation(path, samples));
        // The file's samples as the whole-file reader gives them.
        const std::vector<float> decoded = loadAudioSamples(path);
        ASSERT_EQ(decoded.size(), samples.size());
        for (const SpeakerPipelineOptions& options : {SpeakerPipelineOptions{}, dense}) {
            const std::string what = std::to_string(seconds) + " s, step " + std::to_string(options.stepSeconds);
            const std::vector<PyannoteSegment> whole = models.diarize(decoded, options);
            sawSeveralTurns = sawSeveralTurns || whole.size() >= 10;
            expectSameTurns(models.diarizeFile(path, options, {}), whole, what + " from the file");

            SpeakerPipeline pipeline(wide, embedding);
            const std::vector<PyannoteSegment> wideWhole = widePipeline.diarize(decoded, options);
            for (const std::size_t piece : {std::size_t(1153), std::max<std::size_t>(decoded.size(), 1)})
                expectSameTurns(pipeline.diarize(piecesOf(decoded, piece), options), wideWhole,
                                what + " wide frames, pieces of " + std::to_string(piece));
        }
    }
    EXPECT_TRUE(sawSeveralTurns);
}

// A stop asked while a window is read ends the run before the next window
// (the 13th is the last read while the file still streams).
TEST_F(SpeakerPipelineStreamTest, AStopEndsTheRunWithinOneWindow)
{
    Graphs::writeStore(store.path());
    OnnxSpeakerSegmentation segmentation(SpeakerModelFiles::segmentationPath(store.path()));
    OnnxSpeakerEmbedding embedding(SpeakerModelFiles::embeddingPath(store.path()));
    const std::vector<float> samples = conversation(41.0); // 14 windows, the last after the end
    const QString path = store.filePath(u"talk.wav"_qs);
    ASSERT_TRUE(writeConversation(path, samples));
    for (const int stopAt : {1, 4, 13}) {
        CountedSegmentation counted(segmentation);
        SpeakerPipeline pipeline(counted, embedding);
        std::stop_source stop;
        counted.onWindow = [&](int window) {
            if (window == stopAt)
                stop.request_stop();
        };
        const std::stop_token token = stop.get_token();
        EXPECT_THROW(pipeline.diarize([&](DecodedAudioSink& sink) { streamAudioSamples(path, sink, token); }, {},
                                      token),
                     CancellationError)
            << stopAt;
        EXPECT_EQ(counted.windows, stopAt);
    }
    // Stopped before it starts: no window is read.
    CountedSegmentation counted(segmentation);
    SpeakerPipeline pipeline(counted, embedding);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(pipeline.diarize(piecesOf(samples, 1153), {}, stopped.get_token()), CancellationError);
    EXPECT_EQ(counted.windows, 0);
}

// A file that is missing or no audio fails with the reader's own error, as
// the whole-file reader does, through both back ends of this platform.
TEST_F(SpeakerPipelineStreamTest, AnUnreadableFileFailsWithTheReadersError)
{
    Graphs::writeStore(store.path());
    OnnxSpeakerModels models(store.path());
    models.load();
    QFile text(store.filePath(u"notes.wav"_qs));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are not audio bytes at all, only words");
    text.close();
    const auto failure = [](const std::function<void()>& work) -> std::pair<QString, int> {
        try {
            work();
        } catch (const AudioSampleLoaderError& error) {
            return {error.domain(), error.code()};
        }
        return {};
    };
    LinuxPyannoteBackend pipelineBackend;
    PyannoteEngineConfiguration configuration;
    configuration.modelFolder = store.path();
    const auto engine = pipelineBackend.createEngine(configuration);
    engine->loadModels();
    LinuxOfflineDiarizerBackend offlineBackend;
    const auto offline = offlineBackend.createManager(OfflineDiarizerConfiguration::make(0, true));
    offline->initialize({store.path(), {}});
    for (const QString& path : {store.filePath(u"absent.wav"_qs), text.fileName()}) {
        const auto expected = failure([&] { loadAudioSamples(path); });
        ASSERT_FALSE(expected.first.isEmpty()) << path.toStdString();
        EXPECT_EQ(failure([&] { models.diarizeFile(path, {}, {}); }), expected) << path.toStdString();
        EXPECT_EQ(failure([&] { engine->diarizeFile(path, {}, {}); }), expected) << path.toStdString();
        EXPECT_EQ(failure([&] { offline->diarize(path, {}); }), expected) << path.toStdString();
    }
}

} // namespace
} // namespace qm
