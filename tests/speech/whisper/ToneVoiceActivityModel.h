// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm::test {

// A generated voice activity model in whisper.cpp's Silero layout that hears
// a 1 kHz tone as speech and anything quiet as silence: its STFT keeps the
// tone's bin alone, the convolutions pass that bin's strength on, and the
// LSTM and the last convolution turn it into a probability near 1 or near 0.
// Writes it at `path`; false when it cannot be written.
bool writeToneVoiceActivityModel(const QString& path);

// 16 kHz samples of the tone that model hears (0.3 of full scale).
std::vector<float> voiceActivityTone(double seconds);

} // namespace qm::test
