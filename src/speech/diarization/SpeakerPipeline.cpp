// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SpeakerPipeline.h"

#include "speech/diarization/DiarizationError.h"
#include "speech/diarization/FilterBankFrameCache.h"
#include "speech/diarization/PowersetClasses.h"
#include "speech/diarization/SpeakerClustering.h"
#include "speech/diarization/SpeakerEmbeddingModel.h"
#include "speech/diarization/SpeakerSegmentationModel.h"
#include "speech/diarization/SpeakerTurns.h"
#include "speech/diarization/SpeakerWindowAggregation.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

std::vector<std::uint8_t> SpeakerPipeline::segmentWindow(std::span<const float> samples, std::int64_t start,
                                                         std::int64_t windowSamples, std::int64_t& frames)
{
    std::vector<float> window(std::size_t(windowSamples), 0.0f);
    const std::int64_t available = std::min<std::int64_t>(windowSamples, std::int64_t(samples.size()) - start);
    std::copy_n(samples.begin() + start, available, window.begin());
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

std::vector<PyannoteSegment> SpeakerPipeline::diarize(std::span<const float> samples,
                                                      const SpeakerPipelineOptions& options)
{
    const std::int64_t windowSamples = secondsToSamples(options.windowSeconds);
    const std::vector<std::int64_t> starts = windowStarts(std::int64_t(samples.size()), options);
    if (starts.empty())
        return {};
    const double duration = double(samples.size()) / FilterBankFrontEnd::sampleRate;
    std::int64_t frames = 0;
    FilterBankFrameCache features(m_frontEnd);
    std::vector<WindowRecord> records;
    records.reserve(starts.size());
    std::vector<std::vector<float>> embeddings;
    std::optional<SpeakerWindowAggregation> aggregation;
    // The frames of every window lie on one grid of the graph's frame step.
    SegmentationFrameLayout layout;
    for (std::int64_t start : starts) {
        WindowRecord record;
        record.activities = segmentWindow(samples, start, windowSamples, frames);
        if (!aggregation) {
            layout = m_segmentation.frameLayout(windowSamples, frames);
            if (layout.stepSamples <= 0)
                throw DiarizationError::unexpectedModelOutput();
            aggregation.emplace(std::int64_t(std::ceil(duration / layout.stepSeconds())));
        }
        record.offset = std::llround(double(start) / layout.stepSamples);
        aggregation->addWindow(record.offset, record.activities);
        const std::int64_t available = std::min<std::int64_t>(windowSamples, std::int64_t(samples.size()) - start);
        if (anyoneLongEnough(record.activities, layout.stepSeconds(), options.minEmbeddingSeconds))
            embedSpeakers(features.window(samples, start, available), record, frames, layout, options, embeddings);
        record.packed = packed(record.activities);
        record.activities.clear();
        record.activities.shrink_to_fit();
        records.push_back(std::move(record));
    }
    const std::vector<int> labels =
        SpeakerClustering::cluster(embeddings, options.clusteringThreshold, options.numberOfSpeakers);
    for (const WindowRecord& record : records) {
        SpeakerWindowAggregation::LocalToGlobal mapping{-1, -1, -1};
        for (std::size_t s = 0; s < mapping.size(); ++s) {
            if (record.embedding[s] >= 0)
                mapping[s] = labels[std::size_t(record.embedding[s])];
        }
        aggregation->addSpeakerActivity(record.offset, unpacked(record.packed), mapping);
    }
    return speakerTurns(aggregation->decide(options.exclusive), layout.stepSeconds(), layout.centreShiftSeconds(),
                        options.minGapSeconds, duration);
}

void SpeakerPipeline::segmentOnly(std::span<const float> samples, const SpeakerPipelineOptions& options)
{
    const std::int64_t windowSamples = secondsToSamples(options.windowSeconds);
    std::int64_t frames = 0;
    for (std::int64_t start : windowStarts(std::int64_t(samples.size()), options))
        segmentWindow(samples, start, windowSamples, frames);
}

} // namespace qm
