// SPDX-License-Identifier: GPL-3.0-or-later
#include "TwoVoiceFixture.h"

#include "SyntheticVoices.h"
#include "TestWav.h"

#include <algorithm>
#include <cmath>

namespace qm::test {

namespace {

// Joins six fixed sentences, spoken by two voices in turn, into one recording and notes when each
// is heard. The turn times are taken from the sample count while the recording grows, so they
// match the audio exactly. Writing turns the float samples into 16-bit ones.
constexpr int rate = 16000;

const char* const sentences[] = {
    "Good morning, thank you for joining the meeting today.",
    "Thanks for having me, I am glad we could find the time.",
    "Let us start with the budget for the next quarter.",
    "I have reviewed the numbers and they look reasonable to me.",
    "Then we should also talk about the new hiring plan.",
    "Sure, I prepared a short summary of the open positions.",
};

} // namespace

TwoVoiceFixture TwoVoiceFixture::make()
{
    TwoVoiceFixture fixture;
    fixture.samples.assign(rate / 2, 0.0f);
    int speaker = 0;
    for (const char* sentence : sentences) {
        const std::vector<float> voice = speaker == 0 ? speakWithEspeak(sentence) : speakWithFlite(sentence);
        // Only the audible part is kept, so a turn's times do not include quiet the engine adds
        // around the speech.
        const auto [from, to] = audibleRange(voice);
        const size_t offset = fixture.samples.size();
        fixture.samples.insert(fixture.samples.end(), voice.begin() + long(from), voice.begin() + long(to));
        // `offset` was read before the insert, the end after it: a first voice of 16000 samples
        // gives a turn from 0.5 to 1.5 s.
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
    // Clamped first, as a value beyond 1 would not fit in 16 bits.
    for (const float value : samples)
        frames.push_back(qint16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767)));
    return writeWav(path, frames, rate, 1);
}

} // namespace qm::test
