// SPDX-License-Identifier: GPL-3.0-or-later
// Ten minutes of 48 kHz stereo microphone audio converted to 16 kHz mono the
// way the recorder does it, block by block, against one resampler call over
// the whole recording; prints both times and their ratio (target: at most 1.5).
#include "BenchmarkRun.h"
#include "services/capture/internal/SystemAudioConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int rate = 48'000;
constexpr int channels = 2;
constexpr int seconds = 600;
constexpr int blockFrames = 4096;

std::vector<float> tone()
{
    std::vector<float> data(std::size_t(rate) * seconds * channels);
    for (std::size_t f = 0; f < data.size() / channels; ++f) {
        const auto value = static_cast<float>(0.4 * std::sin(2 * M_PI * 440.0 * double(f) / rate));
        data[f * 2] = value;
        data[f * 2 + 1] = value * 0.5f;
    }
    return data;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double blockwise(const std::vector<float>& data, std::size_t& produced)
{
    qm::SystemAudioConverter converter;
    const auto start = std::chrono::steady_clock::now();
    const std::size_t frames = data.size() / channels;
    for (std::size_t at = 0; at < frames; at += blockFrames) {
        const int n = static_cast<int>(std::min<std::size_t>(blockFrames, frames - at));
        produced += converter.convert(data.data() + at * channels, n, {rate, channels}).size();
    }
    return secondsSince(start);
}

double whole(const std::vector<float>& data, std::size_t& produced)
{
    SwrContext* context = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_FLT, 16'000, &stereo, AV_SAMPLE_FMT_FLT, rate, 0, nullptr);
    swr_init(context);
    const int inFrames = static_cast<int>(data.size() / channels);
    std::vector<float> out(std::size_t(inFrames) / 3 + 1024);
    const auto start = std::chrono::steady_clock::now();
    auto* outPtr = reinterpret_cast<std::uint8_t*>(out.data());
    const auto* inPtr = reinterpret_cast<const std::uint8_t*>(data.data());
    int made = swr_convert(context, &outPtr, static_cast<int>(out.size()), &inPtr, inFrames);
    const double elapsed = secondsSince(start);
    produced = made > 0 ? std::size_t(made) : 0;
    swr_free(&context);
    return elapsed;
}

} // namespace

int main()
{
    const std::vector<float> data = tone();
    std::size_t blockSamples = 0;
    std::size_t wholeSamples = 0;
    const double blocks = blockwise(data, blockSamples);
    const double once = whole(data, wholeSamples);
    std::printf("10 min of 48 kHz stereo in %d-frame blocks: %.3f s (%zu samples)\n", blockFrames, blocks, blockSamples);
    std::printf("one swr_convert of the same audio:         %.3f s (%zu samples)\n", once, wholeSamples);
    if (once <= 0 || wholeSamples == 0)
        return qm::bench::skipped("the one resampler call converted nothing");
    std::printf("ratio: %.2f (target at most 1.5)\n", blocks / once);
    return qm::bench::statusOf(blocks / once <= 1.5);
}
