// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyntheticVoices.h"

#include "support/speech/SynthesizedSpeech.h"


extern "C" {
#include <flite/flite.h>
// Speaks a text with espeak-ng or flite and returns float samples at 16 kHz, so that both voices
// can be joined into one recording. The flite path gets 16-bit samples at the voice's own rate and
// resamples them. Once a voice is spoken, audibleRange finds the part of it that can be heard.
cst_voice* register_cmu_us_slt(const char* voxdir);
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace qm::test {

namespace {

constexpr int rate = 16000;

} // namespace

std::vector<float> speakWithEspeak(const char* text)
{
    return espeakSpeech(QString::fromUtf8(text), QStringLiteral("en"));
}

std::vector<float> speakWithFlite(const char* text)
{
    // Set up once, on the first call, and shared by later ones.
    static cst_voice* const voice = [] {
        flite_init();
        return register_cmu_us_slt(nullptr);
    }();
    cst_wave* wave = flite_text_to_wave(text, voice);
    // Samples and rate are copied out before delete_wave frees the wave they lie in.
    std::vector<short> samples(wave->samples, wave->samples + wave->num_samples);
    const int sourceRate = wave->sample_rate;
    delete_wave(wave);
    return resampledTo16kHz(samples, sourceRate);
}

std::pair<std::size_t, std::size_t> audibleRange(const std::vector<float>& voice)
{
    // 10 ms pieces by their loudness, so that a lone click of a recording's
    // noise does not stretch the turn.
    constexpr std::size_t piece = rate / 100;
    const auto loud = [&](std::size_t start) {
        // The last piece may be shorter than 160 samples, so the mean is taken over its real
        // length.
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
        // Both ends fall on piece edges or the end of the voice: sound from sample 1000 to 1700
        // gives 960 to 1760 if its outer pieces are loud enough.
        last = std::min(start + piece, voice.size());
    }
    if (!first)
        return {0, 0};
    return {*first, last};
}

} // namespace qm::test
