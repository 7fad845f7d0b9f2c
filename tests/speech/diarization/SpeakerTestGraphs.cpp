// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeakerTestGraphs.h"

#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/support/TestGraph.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qm::test {

namespace {

// Builds small ONNX graphs from hand-set weights, together with test signals for them. The
// segmentation graphs score every frame of a 10 s window by its energy, and the embedding graphs
// make a 256-value voiceprint from the mean square of filter-bank bands. A builder adds inputs,
// constants and nodes to a TestGraph, joining nodes by tensor name and listing them in the order
// they run, then returns the serialized bytes. writeStore puts one graph of each kind on disk. The
// tone table is shared by voice() and segmentation(), so a changed tone reaches both the signal
// and its detector.
constexpr int rate = 16000;
constexpr int frameSamples = 320;
// Two tones per speaker, in speaker order. All are multiples of 50 Hz and so make whole cycles in
// a 320-sample frame (300 Hz makes 6, 3000 Hz makes 60), which keeps one tone out of the
// projections of the others. A tone off that grid would leak into them.
constexpr double tones[] = {300.0, 600.0, 1500.0, 3000.0};

// The initialisers that cut the input into `frames` frames of 1280 samples
// ("frame_shape") and turn a frame into its energy in the band of the lower
// voice (75 to 125 Hz) and in that of the higher one (162.5 Hz up to 270 Hz):
// "basis" and "to_bands".
void addPitchBands(TestGraph& graph, int frames)
{
    // The caller's frames times this length must come to the 160000 input samples: 125 × 1280. Bin
    // k lies at k × 12.5 Hz, so the low voice gets bins 6 to 10 and the high one 13 to 21, while
    // 11 and 12 count for neither.
    constexpr int length = 1280; // 12.5 Hz between bins
    std::vector<int> low;
    std::vector<int> high;
    for (int k = 6; k * 12.5 <= 125; ++k)
        low.push_back(k);
    for (int k = 13; k * 12.5 <= 270; ++k)
        high.push_back(k);
    const int bins = int(low.size() + high.size());
    graph.addInt64Initializer("frame_shape", {3}, {1, frames, length});
    std::vector<float> basis(std::size_t(length * 2 * bins));
    std::vector<float> toBands(std::size_t(2 * bins * 2), 0.0f);
    for (int b = 0; b < bins; ++b) {
        const int k = b < int(low.size()) ? low[std::size_t(b)] : high[std::size_t(b) - low.size()];
        for (int n = 0; n < length; ++n) {
            // Each bin has a cosine and a sine column. The sum of their squared projections does
            // not depend on where in the wave the frame begins, which is why both columns go to
            // the same band below.
            basis[std::size_t(n * 2 * bins + 2 * b)] = float(std::cos(2 * std::numbers::pi * k * n / length));
            basis[std::size_t(n * 2 * bins + 2 * b + 1)] = float(std::sin(2 * std::numbers::pi * k * n / length));
        }
        const int band = b < int(low.size()) ? 0 : 1;
        toBands[std::size_t((2 * b) * 2 + band)] = 1.0f;
        toBands[std::size_t((2 * b + 1) * 2 + band)] = 1.0f;
    }
    graph.addFloatInitializer("basis", {length, 2 * bins}, basis);
    graph.addFloatInitializer("to_bands", {2 * bins, 2}, toBands);
}

} // namespace

// Class 0 scores a constant 5, classes 1 and 2 score 0.01 times the tone energy of speakers 0 and
// 1, and the rest stay at -1000, so this graph never reports an overlap. The count must be at
// least 3, because the first three biases are set by index.
QByteArray SpeakerTestGraphs::segmentation(int classes)
{
    TestGraph graph;
    graph.addInput("input_values", TestGraph::Type::float32, {1, 1, 160000});
    // The reshape needs framesPerWindow × 320 to equal the 160000 input samples, which makes 500
    // frames of 20 ms.
    graph.addInt64Initializer("frame_shape", {3}, {1, framesPerWindow, frameSamples});
    std::vector<float> basis(frameSamples * 8);
    for (int n = 0; n < frameSamples; ++n) {
        for (int t = 0; t < 4; ++t) {
            const double phase = 2 * std::numbers::pi * tones[t] * n / rate;
            basis[std::size_t(n * 8 + 2 * t)] = float(std::cos(phase));
            basis[std::size_t(n * 8 + 2 * t + 1)] = float(std::sin(phase));
        }
    }
    graph.addFloatInitializer("basis", {frameSamples, 8}, basis);
    // Tone energy of a 0.3 tone is (0.3 × 160)² = 2304: 23 points against
    // the 5 of silence.
    std::vector<float> weights(std::size_t(8 * classes), 0.0f);
    // Rows 0 to 3 are the columns of speaker 0's two tones, rows 4 to 7 those of speaker 1. A
    // speaker overtakes the 5 of class 0 above an energy of 500, an amplitude of about 0.14.
    for (int row = 0; row < 8; ++row)
        weights[std::size_t(row * classes + (row < 4 ? 1 : 2))] = 0.01f;
    std::vector<float> bias(std::size_t(classes), -1000.0f);
    bias[0] = 5.0f;
    bias[1] = 0.0f;
    bias[2] = 0.0f;
    graph.addFloatInitializer("weights", {8, classes}, weights);
    graph.addFloatInitializer("bias", {classes}, bias);
    graph.addNode("Reshape", {"input_values", "frame_shape"}, {"frames"});
    graph.addNode("MatMul", {"frames", "basis"}, {"projections"});
    graph.addNode("Mul", {"projections", "projections"}, {"energies"});
    graph.addNode("MatMul", {"energies", "weights"}, {"scores"});
    graph.addNode("Add", {"scores", "bias"}, {"logits"});
    graph.addOutput("logits", TestGraph::Type::float32, {1, framesPerWindow, classes});
    return graph.serialized();
}

// Tells a low voice from a high one by the log ratio of their band energies, smoothed over
// neighbouring frames so that a single odd frame does not switch the speaker. As in
// segmentation(), only classes 0 to 2 can win.
QByteArray SpeakerTestGraphs::pitchSegmentation()
{
    constexpr int frames = 125;
    TestGraph graph;
    graph.addInput("input_values", TestGraph::Type::float32, {1, 1, 160000});
    addPitchBands(graph, frames);
    graph.addFloatInitializer("tiny", {1}, {1e-6f});
    graph.addFloatInitializer("difference", {2, 1}, {1.0f, -1.0f});
    // One averaging kernel per channel: 11 frames of 80 ms, the frame itself and 5 on each side.
    // Group 2 on the convolution keeps the balance and the voiced weight apart.
    graph.addFloatInitializer("smooth", {2, 1, 11}, std::vector<float>(22, 1.0f / 11));
    graph.addFloatInitializer("ones", {1, frames, 1}, std::vector<float>(frames, 1.0f));
    graph.addInt64Initializer("sum_axis", {1}, {2});
    // Features per frame: log energy, the pitch balance (above 0: the lower
    // voice) averaged over the voiced frames of the last and next 0.4 s, 1.
    // Nobody below a frame energy of 0.05.
    const float tau = std::log(0.05f);
    // Shifts the tipping point between the voices: the balance is above 0 once the low band holds
    // more than e^-2, about 0.14, of the high band's energy.
    graph.addFloatInitializer("centre", {1}, {2.0f});
    graph.addFloatInitializer("minus_tau", {1}, {-tau});
    // Clip takes its bounds as scalars, hence the empty shapes here and for "one".
    graph.addFloatInitializer("zero", {}, {0.0f});
    graph.addFloatInitializer("one", {}, {1.0f});
    // Rows are features, columns are classes. Class 0 gets 3 × (tau - log energy), which crosses 0
    // at an energy of 0.05; for digital silence it is 3 × (13.8 - 3.0), about 32. Classes 1 and 2
    // get the smoothed balance and its negative.
    std::vector<float> weights{
        -3.0f, 0, 0, 0, 0, 0, 0,                            // log energy
        0, 1.0f, -1.0f, 0, 0, 0, 0,                          // balance
        3.0f * tau, 0, 0, -1000, -1000, -1000, -1000,       // constant
    };
    graph.addFloatInitializer("weights", {3, 7}, weights);
    graph.addNode("Reshape", {"input_values", "frame_shape"}, {"frames"});
    graph.addNode("MatMul", {"frames", "basis"}, {"projections"});
    graph.addNode("Mul", {"projections", "projections"}, {"squares"});
    graph.addNode("MatMul", {"squares", "to_bands"}, {"band_energy"});
    graph.addNode("Add", {"band_energy", "tiny"}, {"band_floor"});
    graph.addNode("Log", {"band_floor"}, {"band_log"});
    graph.addNode("MatMul", {"band_log", "difference"}, {"raw_balance"});
    graph.addNode("Add", {"raw_balance", "centre"}, {"balance"});
    graph.addNode("Mul", {"frames", "frames"}, {"power"});
    // The axis is passed as a tensor here but as an attribute to ReduceMean in the embedding
    // graphs; the opset decides which form an operator accepts.
    graph.addNode("ReduceSum", {"power", "sum_axis"}, {"energy"});
    graph.addIntAttribute("keepdims", 1);
    graph.addNode("Add", {"energy", "tiny"}, {"energy_floor"});
    graph.addNode("Log", {"energy_floor"}, {"log_energy"});
    graph.addNode("Add", {"log_energy", "minus_tau"}, {"above"});
    // A soft weight instead of a yes or no: 0 up to an energy of 0.05, rising to 1 at e times
    // that, about 0.14.
    graph.addNode("Clip", {"above", "zero", "one"}, {"voiced"});
    graph.addNode("Mul", {"voiced", "balance"}, {"voiced_balance"});
    graph.addNode("Concat", {"voiced_balance", "voiced"}, {"pair"});
    graph.addIntAttribute("axis", 2);
    // Conv slides along the last axis, so the frames are moved there and moved back afterwards.
    graph.addNode("Transpose", {"pair"}, {"pair_rows"});
    graph.addIntsAttribute("perm", {0, 2, 1});
    graph.addNode("Conv", {"pair_rows", "smooth"}, {"smoothed_rows"});
    graph.addIntsAttribute("pads", {5, 5});
    graph.addIntAttribute("group", 2);
    graph.addNode("Transpose", {"smoothed_rows"}, {"smoothed_pair"});
    graph.addIntsAttribute("perm", {0, 2, 1});
    graph.addNode("Split", {"smoothed_pair"}, {"sum_balance", "sum_voiced"});
    graph.addIntAttribute("axis", 2);
    graph.addNode("Add", {"sum_voiced", "tiny"}, {"voiced_floor"});
    // Both sums carry the same 1/11 and the same zero padding, so the quotient is a true weighted
    // mean even at the window's edges. With no voiced frame near, "tiny" makes it 0 instead of 0 /
    // 0.
    graph.addNode("Div", {"sum_balance", "voiced_floor"}, {"smoothed"});
    graph.addNode("Concat", {"log_energy", "smoothed", "ones"}, {"features"});
    graph.addIntAttribute("axis", 2);
    graph.addNode("MatMul", {"features", "weights"}, {"logits"});
    graph.addOutput("logits", TestGraph::Type::float32, {1, frames, 7});
    return graph.serialized();
}

// Has the frame geometry that the real-model test expects of the published graph, 991 samples wide
// and 270 apart, but only decides between nobody and the first speaker.
QByteArray SpeakerTestGraphs::convolutionSegmentation()
{
    constexpr std::int64_t width = 991;
    constexpr std::int64_t step = 270;
    // 159009 / 270 rounds down to 588, plus the first frame: 589. The convolution has no padding,
    // so its output length agrees.
    constexpr std::int64_t frames = (160000 - width) / step + 1;
    TestGraph graph;
    graph.addInput("input_values", TestGraph::Type::float32, {1, 1, 160000});
    graph.addFloatInitializer("box", {1, 1, width}, std::vector<float>(width, 1.0f / float(width)));
    // Half the mean power of a 0.3 sine, 0.3² / 2 = 0.045, so that tone and silence each win by
    // the same margin.
    graph.addFloatInitializer("threshold", {1}, {0.0225f});
    graph.addFloatInitializer("zero", {1}, {0.0f});
    graph.addFloatInitializer("minus_one", {1}, {-1.0f});
    graph.addNode("Mul", {"input_values", "input_values"}, {"power"});
    graph.addNode("Conv", {"power", "box"}, {"frame_power"});
    graph.addIntsAttribute("kernel_shape", {width});
    graph.addIntsAttribute("strides", {step});
    graph.addNode("Sub", {"threshold", "frame_power"}, {"nobody"});
    graph.addNode("Sub", {"frame_power", "threshold"}, {"speaker"});
    // Multiplying by zero yields a tensor with one value per frame, which the -1 then fills.
    // Nobody and speaker are negatives of each other, so one of them is at least 0 and the other
    // classes never win.
    graph.addNode("Mul", {"frame_power", "zero"}, {"zeros"});
    graph.addNode("Add", {"zeros", "minus_one"}, {"others"});
    graph.addNode("Concat", {"nobody", "speaker", "others", "others", "others", "others", "others"}, {"classes"});
    graph.addIntAttribute("axis", 1);
    graph.addNode("Transpose", {"classes"}, {"logits"});
    graph.addIntsAttribute("perm", {0, 2, 1});
    graph.addOutput("logits", TestGraph::Type::float32, {1, frames, 7});
    return graph.serialized();
}

// Copies the mean squares of bands 0 to 15 into the first 16 values and leaves the other 240 at
// zero, so higher bands have no influence.
QByteArray SpeakerTestGraphs::lowBandEmbedding()
{
    TestGraph graph;
    graph.addInput("feats", TestGraph::Type::float32, {1, -1, 80});
    std::vector<float> spread(80 * 256, 0.0f);
    for (int band = 0; band < 16; ++band)
        spread[std::size_t(band * 256 + band)] = 1.0f;
    graph.addFloatInitializer("spread", {80, 256}, spread);
    graph.addNode("Mul", {"feats", "feats"}, {"squares"});
    // The mean over the frames is a variance only if each band of the features already has zero
    // mean. Dropping the reduced axis leaves the {1, 80} that the product with "spread" needs for
    // a {1, 256} output.
    graph.addNode("ReduceMean", {"squares"}, {"variances"});
    graph.addIntsAttribute("axes", {1});
    graph.addIntAttribute("keepdims", 0);
    graph.addNode("MatMul", {"variances", "spread"}, {"embs"});
    graph.addOutput("embs", TestGraph::Type::float32, {1, 256});
    return graph.serialized();
}

QByteArray SpeakerTestGraphs::embedding(Voiceprints kind)
{
    TestGraph graph;
    graph.addInput("feats", TestGraph::Type::float32, {1, -1, 80});
    std::vector<float> spread(80 * 256, 0.0f);
    for (int band = 0; band < 80; ++band)
        spread[std::size_t(band * 256 + band)] = 1.0f;
    graph.addFloatInitializer("spread", {80, 256}, spread);
    // A kind other than bandVariance wipes the voiceprint to zeros; notANumber then divides those
    // zeros by themselves.
    graph.addFloatInitializer("scale", {1}, {kind == Voiceprints::bandVariance ? 1.0f : 0.0f});
    graph.addNode("Mul", {"feats", "feats"}, {"squares"});
    graph.addNode("ReduceMean", {"squares"}, {"variances"});
    graph.addIntsAttribute("axes", {1});
    graph.addIntAttribute("keepdims", 0);
    graph.addNode("MatMul", {"variances", "spread"}, {"spread_out"});
    graph.addNode("Mul", {"spread_out", "scale"}, {"scaled"});
    if (kind == Voiceprints::notANumber) {
        graph.addNode("Div", {"scaled", "scaled"}, {"embs"}); // 0 / 0
    } else {
        // Adding zero changes no value; it gives the result the output name "embs".
        graph.addFloatInitializer("nothing", {1}, {0.0f});
        graph.addNode("Add", {"scaled", "nothing"}, {"embs"});
    }
    graph.addOutput("embs", TestGraph::Type::float32, {1, 256});
    return graph.serialized();
}

void SpeakerTestGraphs::writeStore(const QString& store, Voiceprints kind)
{
    writeStore(store, segmentation(), embedding(kind));
}

void SpeakerTestGraphs::writeStore(const QString& store, const QByteArray& segmentationGraph,
                                   const QByteArray& embeddingGraph)
{
    for (const auto& [path, bytes] : {std::pair{SpeakerModelFiles::segmentationPath(store), segmentationGraph},
                                      std::pair{SpeakerModelFiles::embeddingPath(store), embeddingGraph}}) {
        // A failed assertion returns from this function only, leaving this file and any later one
        // unwritten; the caller carries on unless it checks for a fatal failure.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        TestGraph::writeBytes(path, bytes);
    }
}

// The speaker must be 0 or 1, as it indexes the tone pairs.
std::vector<float> SpeakerTestGraphs::voice(int speaker, double seconds)
{
    const auto count = std::size_t(std::llround(seconds * rate));
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // 1600 samples are exactly 5 segmentation frames, so each frame holds a single tone. Each
        // tone also makes whole cycles in 0.1 s, so the wave passes through zero at the switch
        // without a jump.
        const bool second = (i / 1600) % 2 == 1; // every 0.1 s
        const double hertz = tones[speaker * 2 + (second ? 1 : 0)];
        samples[i] = float(0.3 * std::sin(2 * std::numbers::pi * hertz * double(i) / rate));
    }
    return samples;
}

// Speaker 0 until 4 s, speaker 1 until 9 s, then speaker 0 again until 12 s. The changes fall on
// frame edges (64000 / 320 = 200), and the total exceeds one 10 s window, so the returning voice
// runs past the end of the first.
std::vector<float> SpeakerTestGraphs::threeTurns()
{
    std::vector<float> samples = voice(0, 4.0);
    const std::vector<float> b = voice(1, 5.0);
    const std::vector<float> a = voice(0, 3.0);
    samples.insert(samples.end(), b.begin(), b.end());
    samples.insert(samples.end(), a.begin(), a.end());
    return samples;
}

} // namespace qm::test
