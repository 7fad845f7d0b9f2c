// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm::test {

// One tone "speaker": a sine of `hertz` from `start` to `end` seconds.
struct Tone {
    double start = 0;
    double end = 0;
    double hertz = 0;
};

// Writes a small MP4 of `seconds`: a grey MPEG-4 picture stream and one AAC
// mono audio stream carrying the tones, for the dubbing helper's end-to-end
// runs. Throws std::runtime_error.
void writeToneVideo(const QString& path, double seconds, const std::vector<Tone>& tones);
// The same picture stream under `samples`, mono at 22050 Hz.
void writeVideo(const QString& path, const std::vector<float>& samples);
// The tones alone, as a mono WAV at 22050 Hz.
void writeToneWav(const QString& path, double seconds, const std::vector<Tone>& tones);
// The number of audio streams of a media file and the length of each.
std::vector<double> audioStreamSeconds(const QString& path);

} // namespace qm::test
