// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/speech/LibriVoxRecording.h"

#include <QFile>

#include <cmath>
#include <optional>

namespace qm::bench {

// What the live-captions benchmark plays at the microphone: a second of
// silence, then the first `sentences` LibriVox sentences with a second's
// pause after each, and where the first word begins (the first 10 ms whose
// loudness passes -34 dBFS, well above the recordings' noise).
struct CaptionAudio {
    std::vector<std::int16_t> samples;
    QString words;
    double onsetSeconds = 0;
};

inline std::optional<CaptionAudio> captionAudio(std::size_t sentences)
{
    const std::optional<test::LibriVoxRecording> recording = test::librivoxRecording(16000, sentences);
    if (!recording)
        return std::nullopt;
    CaptionAudio audio;
    audio.samples.assign(16000, 0);
    audio.samples.insert(audio.samples.end(), recording->samples.begin(), recording->samples.end());
    audio.words = recording->words;
    constexpr std::size_t frame = 160;
    for (std::size_t at = 0; at + frame <= audio.samples.size(); at += frame) {
        double energy = 0;
        for (std::size_t i = at; i < at + frame; ++i)
            energy += double(audio.samples[i]) * double(audio.samples[i]);
        if (std::sqrt(energy / frame) / 32768.0 > 0.02) {
            audio.onsetSeconds = double(at) / 16000.0;
            break;
        }
    }
    return audio;
}

// The samples as headerless 16-bit PCM, the form pocketsphinx_continuous
// reads exactly as given.
inline void writeRaw(const QString& path, const std::vector<std::int16_t>& samples)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(std::int16_t)));
}

} // namespace qm::bench
