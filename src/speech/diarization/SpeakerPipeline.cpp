// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SpeakerPipeline.h"

#include "speech/diarization/DiarizationError.h"
#include "speech/diarization/PowersetClasses.h"
#include "speech/diarization/SpeakerClustering.h"
#include "speech/diarization/SpeakerEmbeddingModel.h"
#include "speech/diarization/SpeakerPipelineRun.h"
#include "speech/diarization/SpeakerSegmentationModel.h"
#include "speech/diarization/SpeakerTurns.h"
#include "speech/diarization/SpeakerWindowAggregation.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr std::int64_t localSpeakers = PowersetClasses::localSpeakers;
constexpr double featureSeconds = double(FilterBankFrontEnd::frameShift) / FilterBankFrontEnd::sampleRate;

// Whether any local speaker of a window talks long enough for a voiceprint;
// a window without one needs no features.
bool anyoneLongEnough(const std::vector<std::uint8_t>& activities, double frameSeconds, double minimumSeconds)
{
    std::array<std::int64_t, localSpeakers> active{};
    for (std::size_t i = 0; i < activities.size(); ++i)
        active[i % localSpeakers] += activities[i] ? 1 : 0;
    return std::any_of(active.begin(), active.end(), [&](std::int64_t count) {
        return count > 0 && double(count) * frameSeconds >= minimumSeconds;
    });
}

std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& activities)
{
    std::vector<std::uint8_t> bits(activities.size() / localSpeakers, 0);
    for (std::size_t i = 0; i < activities.size(); ++i) {
        if (activities[i])
            bits[i / localSpeakers] |= std::uint8_t(1u << (i % localSpeakers));
    }
    return bits;
}

std::vector<std::uint8_t> unpacked(const std::vector<std::uint8_t>& bits)
{
    std::vector<std::uint8_t> activities(bits.size() * localSpeakers, 0);
    for (std::size_t i = 0; i < activities.size(); ++i)
        activities[i] = (bits[i / localSpeakers] >> (i % localSpeakers)) & 1u;
    return activities;
}

std::int64_t secondsToSamples(double seconds)
{
    return std::int64_t(std::llround(seconds * FilterBankFrontEnd::sampleRate));
}

} // namespace

SpeakerPipeline::SpeakerPipeline(SpeakerSegmentationModel& segmentation, SpeakerEmbeddingModel& embedding)
    : m_segmentation(segmentation), m_embedding(embedding)
{
}

std::vector<std::int64_t> SpeakerPipeline::windowStarts(std::int64_t sampleCount, const SpeakerPipelineOptions& options)
{
    const std::int64_t window = secondsToSamples(options.windowSeconds);
    const std::int64_t step = std::max<std::int64_t>(1, secondsToSamples(options.stepSeconds));
    std::vector<std::int64_t> starts;
    if (sampleCount <= 0 || window <= 0)
        return starts;
    for (std::int64_t start = 0;; start += step) {
        starts.push_back(start);
        if (start + window >= sampleCount)
            break;
    }
    return starts;
}

std::vector<std::uint8_t> SpeakerPipeline::segmentWindow(std::span<const float> available,
                                                         std::int64_t windowSamples, std::int64_t& frames)
{
    // A whole window is read where it lies; only the last, short one is
    // copied, to be padded with silence.
    std::vector<float> padded;
    const std::int64_t held = std::min<std::int64_t>(windowSamples, std::int64_t(available.size()));
    std::span<const float> window = available.first(std::size_t(held));
    if (held < windowSamples) {
        padded.assign(std::size_t(windowSamples), 0.0f);
        std::copy(window.begin(), window.end(), padded.begin());
        window = padded;
    }
    const std::vector<float> scores = m_segmentation.scores(window);
    const std::int64_t windowFrames = std::int64_t(scores.size()) / PowersetClasses::classCount;
    if (windowFrames <= 0 || std::int64_t(scores.size()) % PowersetClasses::classCount != 0
        || (frames > 0 && windowFrames != frames))
        throw DiarizationError::unexpectedModelOutput();
    frames = windowFrames;
    return PowersetClasses::decode(scores);
}

void SpeakerPipeline::embedSpeakers(const std::vector<float>& all, WindowRecord& record, std::int64_t frames,
                                    const SegmentationFrameLayout& layout, const SpeakerPipelineOptions& options,
                                    std::vector<std::vector<float>>& embeddings)
{
    const std::int64_t featureFrames = std::int64_t(all.size()) / FilterBankFrontEnd::bands;
    // The segmentation frame centred nearest the centre of each feature frame.
    std::vector<std::int64_t> under(static_cast<std::size_t>(featureFrames));
    for (std::int64_t j = 0; j < featureFrames; ++j) {
        const double centre = (double(j * FilterBankFrontEnd::frameShift) + FilterBankFrontEnd::frameLength / 2.0)
                              / FilterBankFrontEnd::sampleRate;
        under[std::size_t(j)] = layout.frameNear(centre, frames);
    }
    const auto& activity = record.activities;
    for (std::int64_t s = 0; s < localSpeakers; ++s) {
        std::vector<std::int64_t> alone;
        std::vector<std::int64_t> any;
        for (std::int64_t j = 0; j < featureFrames; ++j) {
            const std::int64_t f = under[std::size_t(j)];
            if (!activity[std::size_t(f * localSpeakers + s)])
                continue;
            any.push_back(j);
            int heard = 0;
            for (std::int64_t t = 0; t < localSpeakers; ++t)
                heard += activity[std::size_t(f * localSpeakers + t)] ? 1 : 0;
            if (heard == 1)
                alone.push_back(j);
        }
        const auto enough = [&](const std::vector<std::int64_t>& chosen) {
            return double(chosen.size()) * featureSeconds >= options.minEmbeddingSeconds && !chosen.empty();
        };
        const std::vector<std::int64_t>* chosen = options.excludeOverlap && enough(alone) ? &alone : &any;
        if (!enough(*chosen))
            continue;
        std::vector<float> features;
        features.reserve(chosen->size() * FilterBankFrontEnd::bands);
        for (std::int64_t j : *chosen)
            features.insert(features.end(), all.begin() + j * FilterBankFrontEnd::bands,
                            all.begin() + (j + 1) * FilterBankFrontEnd::bands);
        FilterBankFrontEnd::subtractBandMeans(features);
        std::vector<float> embedding = m_embedding.embed(features, std::int64_t(chosen->size()));
        if (!SpeakerClustering::isUsable(embedding))
            continue; // silence or a broken window: never clustered
        record.embedding[std::size_t(s)] = int(embeddings.size());
        embeddings.push_back(std::move(embedding));
    }
}

SpeakerPipeline::Run::Run(const FilterBankFrontEnd& frontEnd, const SpeakerPipelineOptions& runOptions)
    : options(runOptions), windowSamples(secondsToSamples(runOptions.windowSeconds)),
      stepSamples(std::max<std::int64_t>(1, secondsToSamples(runOptions.stepSeconds))), features(frontEnd)
{
}

void SpeakerPipeline::takeWindow(Run& run, std::span<const float> held, std::int64_t heldFirst, std::int64_t start,
                                 std::int64_t available)
{
    available = std::max<std::int64_t>(available, 0);
    const std::span<const float> own =
        available > 0 ? held.subspan(std::size_t(start - heldFirst), std::size_t(available)) : std::span<const float>();
    WindowRecord record;
    record.activities = segmentWindow(own, run.windowSamples, run.frames);
    if (run.records.empty()) {
        // The frames of every window lie on one grid of the graph's frame step.
        run.layout = m_segmentation.frameLayout(run.windowSamples, run.frames);
        if (run.layout.stepSamples <= 0)
            throw DiarizationError::unexpectedModelOutput();
    }
    record.offset = std::llround(double(start) / run.layout.stepSamples);
    if (anyoneLongEnough(record.activities, run.layout.stepSeconds(), run.options.minEmbeddingSeconds))
        embedSpeakers(run.features.window(held, heldFirst, start, available), record, run.frames, run.layout,
                      run.options, run.embeddings);
    record.packed = packed(record.activities);
    record.activities.clear();
    record.activities.shrink_to_fit();
    run.records.push_back(std::move(record));
}

std::vector<PyannoteSegment> SpeakerPipeline::finish(Run& run, std::int64_t sampleCount)
{
    if (run.records.empty())
        return {};
    // Sized only now that the length is known: a few numbers per frame.
    const double duration = double(sampleCount) / FilterBankFrontEnd::sampleRate;
    SpeakerWindowAggregation aggregation(std::int64_t(std::ceil(duration / run.layout.stepSeconds())));
    for (const WindowRecord& record : run.records)
        aggregation.addWindow(record.offset, unpacked(record.packed));
    const std::vector<int> labels =
        SpeakerClustering::cluster(run.embeddings, run.options.clusteringThreshold, run.options.numberOfSpeakers);
    for (const WindowRecord& record : run.records) {
        SpeakerWindowAggregation::LocalToGlobal mapping{-1, -1, -1};
        for (std::size_t s = 0; s < mapping.size(); ++s) {
            if (record.embedding[s] >= 0)
                mapping[s] = labels[std::size_t(record.embedding[s])];
        }
        aggregation.addSpeakerActivity(record.offset, unpacked(record.packed), mapping);
    }
    return speakerTurns(aggregation.decide(run.options.exclusive), run.layout.stepSeconds(),
                        run.layout.centreShiftSeconds(), run.options.minGapSeconds, duration);
}

std::vector<PyannoteSegment> SpeakerPipeline::diarize(std::span<const float> samples,
                                                      const SpeakerPipelineOptions& options)
{
    Run run(m_frontEnd, options);
    const std::int64_t count = std::int64_t(samples.size());
    for (std::int64_t start : windowStarts(count, options))
        takeWindow(run, samples, 0, start, std::min<std::int64_t>(run.windowSamples, count - start));
    return finish(run, count);
}

void SpeakerPipeline::segmentOnly(std::span<const float> samples, const SpeakerPipelineOptions& options)
{
    const std::int64_t windowSamples = secondsToSamples(options.windowSeconds);
    const std::int64_t count = std::int64_t(samples.size());
    std::int64_t frames = 0;
    for (std::int64_t start : windowStarts(count, options)) {
        const std::int64_t available = std::clamp<std::int64_t>(count - start, 0, windowSamples);
        segmentWindow(samples.subspan(std::size_t(std::min(start, count)), std::size_t(available)), windowSamples,
                      frames);
    }
}

} // namespace qm
