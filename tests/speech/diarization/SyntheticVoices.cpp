// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyntheticVoices.h"

#include <espeak-ng/speak_lib.h>

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace qm::test {

namespace {

constexpr int rate = 16000;

// Linear resampling to 16 kHz; good enough for a test voice.
std::vector<float> resample(const std::vector<short>& input, int sourceRate)
{
    std::vector<float> output;
    const double step = double(sourceRate) / rate;
    for (double position = 0; position + 1 < double(input.size()); position += step) {
        const auto index = size_t(position);
        const double fraction = position - double(index);
        output.push_back(float(((1 - fraction) * input[index] + fraction * input[index + 1]) / 32768.0));
    }
    return output;
}

std::vector<short> espeakSamples;

int collectEspeak(short* wave, int count, espeak_EVENT*)
{
    if (wave && count > 0)
        espeakSamples.insert(espeakSamples.end(), wave, wave + count);
    return 0;
}

} // namespace

std::vector<float> speakWithEspeak(const char* text)
{
    static const int sourceRate = [] {
        const int made = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        espeak_SetSynthCallback(collectEspeak);
        espeak_SetVoiceByName("en");
        return made;
    }();
    espeakSamples.clear();
    espeak_Synth(text, strlen(text) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    return resample(espeakSamples, sourceRate);
}

std::vector<float> speakWithFlite(const char* text)
{
    static cst_voice* const voice = [] {
        flite_init();
        return register_cmu_us_slt(nullptr);
    }();
    cst_wave* wave = flite_text_to_wave(text, voice);
    std::vector<short> samples(wave->samples, wave->samples + wave->num_samples);
    const int sourceRate = wave->sample_rate;
    delete_wave(wave);
    return resample(samples, sourceRate);
}

std::pair<std::size_t, std::size_t> audibleRange(const std::vector<float>& voice)
{
    // 10 ms pieces by their loudness, so that a lone click of a recording's
    // noise does not stretch the turn.
    constexpr std::size_t piece = rate / 100;
    const auto loud = [&](std::size_t start) {
        const std::size_t end = std::min(start + piece, voice.size());
        double energy = 0;
        for (std::size_t i = start; i < end; ++i)
            energy += double(voice[i]) * voice[i];
        return std::sqrt(energy / double(end - start)) > 0.01;
    };
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (std::size_t start = 0; start < voice.size(); start += piece) {
        if (!loud(start))
            continue;
        if (!first)
            first = start;
        last = std::min(start + piece, voice.size());
    }
    if (!first)
        return {0, 0};
    return {*first, last};
}

} // namespace qm::test
