// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qm {

class TextToSpeech;
struct VoiceStyle;

// Reads a whole text with the local voice: cuts it into chunks (120
// characters for Korean and Japanese, 300 otherwise), synthesises them one
// after the other, each cut to its predicted duration, and joins them with a
// quarter second of silence. The first failing chunk ends it with that error.
// Runs off the main thread; the caller holds the engine's lane.
std::vector<float> synthesizeLongText(TextToSpeech& engine, const QString& text, const QString& language,
                                      const VoiceStyle& style, int steps, float speed, std::int64_t sampleRate);

} // namespace qm
