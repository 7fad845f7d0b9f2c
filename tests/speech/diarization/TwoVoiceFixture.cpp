// SPDX-License-Identifier: GPL-3.0-or-later
#include "TwoVoiceFixture.h"

#include "TestWav.h"

#include <espeak-ng/speak_lib.h>

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
}

#include <algorithm>
#include <cmath>

namespace qm::test {

namespace {

constexpr int rate = 16000;

const char* const sentences[] = {
    "Good morning, thank you for joining the meeting today.",
    "Thanks for having me, I am glad we could find the time.",
    "Let us start with the budget for the next quarter.",
    "I have reviewed the numbers and they look reasonable to me.",
    "Then we should also talk about the new hiring plan.",
    "Sure, I prepared a short summary of the open positions.",
};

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

// The span of `voice` without its leading and trailing near-silence, so the
// true turn is where the voice is heard.
std::pair<size_t, size_t> audibleRange(const std::vector<float>& voice)
{
    const auto loud = [](float value) { return std::fabs(value) > 0.01f; };
    const auto first = std::find_if(voice.begin(), voice.end(), loud);
    const auto last = std::find_if(voice.rbegin(), voice.rend(), loud);
    if (first == voice.end())
        return {0, 0};
    return {size_t(first - voice.begin()), size_t(voice.rend() - last)};
}

} // namespace

TwoVoiceFixture TwoVoiceFixture::make()
{
    TwoVoiceFixture fixture;
    fixture.samples.assign(rate / 2, 0.0f);
    int speaker = 0;
    for (const char* sentence : sentences) {
        const std::vector<float> voice = speaker == 0 ? speakWithEspeak(sentence) : speakWithFlite(sentence);
        const auto [from, to] = audibleRange(voice);
        const size_t offset = fixture.samples.size();
        fixture.samples.insert(fixture.samples.end(), voice.begin() + long(from), voice.begin() + long(to));
        fixture.turns.push_back({speaker, double(offset) / rate, double(fixture.samples.size()) / rate});
        fixture.samples.insert(fixture.samples.end(), rate / 2, 0.0f);
        speaker = 1 - speaker;
    }
    return fixture;
}

bool TwoVoiceFixture::write(const QString& path) const
{
    std::vector<qint16> frames;
    frames.reserve(samples.size());
    for (const float value : samples)
        frames.push_back(qint16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767)));
    return writeWav(path, frames, rate, 1);
}

} // namespace qm::test
