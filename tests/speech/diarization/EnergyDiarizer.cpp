// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnergyDiarizer.h"

#include "speech/diarization/AudioSampleLoader.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qm::test {

namespace {

// Finds speech by loudness and gives each stretch one of two speakers by its pitch. Samples are
// cut into 20 ms frames, loud frames are grouped into runs, each run gets one median pitch, and
// those pitches are split into two clusters from which the labelled turns are built. Run, pitch
// and cluster share one index throughout, so the three vectors must stay parallel. The manager
// class only loads a file's samples and hands them to the same function. Times assume 16000
// samples per second.
constexpr int rate = 16000;
constexpr size_t frame = 320; // 20 ms
constexpr size_t silenceFrames = 15; // 300 ms

// A half-open range of frame indexes: firstFrame 10 and endFrame 15 cover samples 3200 to 4799, or
// 0.2 s to 0.3 s.
struct Run {
    size_t firstFrame = 0;
    size_t endFrame = 0; // one past the last active frame
};

// The part must not be empty, since its size is the divisor; speechRuns passes whole frames of 320
// samples.
double rms(std::span<const float> part)
{
    double sum = 0;
    for (const float value : part)
        sum += double(value) * value;
    return std::sqrt(sum / double(part.size()));
}

// The pitch of one frame window by normalised autocorrelation (80-400 Hz),
// none when it is not clearly voiced.
std::optional<double> pitch(std::span<const float> window)
{
    double best = 0;
    size_t bestLag = 0;
    // Lags run from 40 samples (400 Hz) to 200 samples (80 Hz), and the second bound keeps at
    // least one pair of samples to compare.
    for (size_t lag = rate / 400; lag <= rate / 80 && lag < window.size(); ++lag) {
        double product = 0, left = 0, right = 0;
        for (size_t i = 0; i + lag < window.size(); ++i) {
            product += double(window[i]) * window[i + lag];
            left += double(window[i]) * window[i];
            right += double(window[i + lag]) * window[i + lag];
        }
        // Both energies cover only the overlapping samples, so long lags are not marked down for
        // having fewer of them. The small constant turns a silent window into 0 instead of 0/0.
        const double correlation = product / std::sqrt(left * right + 1e-12);
        if (correlation > best) {
            best = correlation;
            bestLag = lag;
        }
    }
    // A best value above 0.5 means some lag was stored, so bestLag is not 0 here. A lag of 100
    // samples gives 160 Hz.
    return best > 0.5 ? std::optional<double>(double(rate) / double(bestLag)) : std::nullopt;
}

std::vector<Run> speechRuns(std::span<const float> samples)
{
    // Samples after the last whole frame are dropped: 1000 samples make 3 frames and leave 40
    // unread.
    const size_t frames = samples.size() / frame;
    std::vector<double> energy(frames);
    for (size_t i = 0; i < frames; ++i)
        energy[i] = rms(samples.subspan(i * frame, frame));
    const double loudest = frames ? *std::max_element(energy.begin(), energy.end()) : 0;
    // A loudest frame of 0.2 puts the limit at 0.01. Below a loudest frame of 0.1 the fixed floor
    // takes over, so silence does not count as speech.
    const double threshold = std::max(0.005, loudest * 0.05);
    std::vector<Run> runs;
    size_t quiet = silenceFrames;
    for (size_t i = 0; i < frames; ++i) {
        if (energy[i] < threshold) {
            ++quiet;
            continue;
        }
        // Up to 14 quiet frames are bridged and become part of the run; 15 open a new one. The end
        // moves only on active frames, so trailing silence stays outside.
        if (quiet >= silenceFrames || runs.empty())
            runs.push_back({i, i + 1});
        runs.back().endFrame = i + 1;
        quiet = 0;
    }
    return runs;
}

double medianPitch(std::span<const float> samples, const Run& run)
{
    std::vector<double> pitches;
    // Each window spans two frames and moves on by one, staying inside the run. A run of a single
    // frame has no window and yields 0, which is then clustered like any other value.
    for (size_t i = run.firstFrame; i + 2 <= run.endFrame; ++i) {
        if (const auto found = pitch(samples.subspan(i * frame, 2 * frame)))
            pitches.push_back(*found);
    }
    if (pitches.empty())
        return 0;
    // Only the middle element needs its sorted place. With an even count it is the upper of the
    // two middle ones: the third smallest of four.
    std::nth_element(pitches.begin(), pitches.begin() + long(pitches.size() / 2), pitches.end());
    return pitches[pitches.size() / 2];
}

// Two-means on one feature: each value's cluster, 0 or 1.
std::vector<int> twoClusters(const std::vector<double>& values)
{
    // The list must not be empty, which the caller ensures by returning early. Starting from the
    // two extremes makes cluster 0 the lower one.
    double low = *std::min_element(values.begin(), values.end());
    double high = *std::max_element(values.begin(), values.end());
    std::vector<int> cluster(values.size());
    for (int round = 0; round < 20; ++round) {
        double sums[2] = {0, 0};
        int counts[2] = {0, 0};
        for (size_t i = 0; i < values.size(); ++i) {
            // Ties go to cluster 0, so equal values all land there and the count checks below
            // avoid dividing by an empty cluster. For 110, 120 and 210, the first round gives 0,
            // 0, 1 and moves the low centre to 115.
            cluster[i] = std::fabs(values[i] - low) <= std::fabs(values[i] - high) ? 0 : 1;
            sums[cluster[i]] += values[i];
            ++counts[cluster[i]];
        }
        if (counts[0])
            low = sums[0] / counts[0];
        if (counts[1])
            high = sums[1] / counts[1];
    }
    return cluster;
}

class EnergyDiarizerManager final : public OfflineDiarizerManager {
public:
    void initialize(const OfflineDiarizerModels&) override {}
    std::vector<OfflineDiarizerSegment> diarize(const QString& path, std::stop_token) override
    {
        return diarizeByEnergyAndPitch(loadAudioSamples(path));
    }
};

} // namespace

std::vector<OfflineDiarizerSegment> diarizeByEnergyAndPitch(std::span<const float> samples)
{
    const std::vector<Run> runs = speechRuns(samples);
    if (runs.empty())
        return {};
    std::vector<double> pitches;
    for (const Run& run : runs)
        pitches.push_back(medianPitch(samples, run));
    // Clusters are numbered by pitch, not by time, so a recording that opens with the higher voice
    // starts with cluster 1.
    const std::vector<int> cluster = twoClusters(pitches);
    std::vector<OfflineDiarizerSegment> turns;
    // No cluster has this number, so the first run opens a turn and turns.back() has something to
    // refer to.
    int lastCluster = -1;
    for (size_t i = 0; i < runs.size(); ++i) {
        const float start = float(runs[i].firstFrame * frame) / rate;
        const float end = float(runs[i].endFrame * frame) / rate;
        // The length of the pause plays no part: runs of one cluster at 0-1 s and 5-6 s become a
        // single turn from 0 to 6 s.
        if (cluster[i] == lastCluster) {
            turns.back().end = end;
            continue;
        }
        // Labels in order of appearance: the first voice heard is SPEAKER_00.
        const bool firstVoice = cluster[i] == cluster.front();
        turns.push_back({firstVoice ? u"SPEAKER_00"_qs : u"SPEAKER_01"_qs, start, end});
        lastCluster = cluster[i];
    }
    return turns;
}

std::shared_ptr<OfflineDiarizerManager> EnergyDiarizerBackend::createManager(const OfflineDiarizerConfiguration&)
{
    return std::make_shared<EnergyDiarizerManager>();
}

} // namespace qm::test
