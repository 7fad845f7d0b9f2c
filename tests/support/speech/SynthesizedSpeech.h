// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm::test {

// `text` spoken by espeak-ng's voice for `language` ("en", "es", "ru") at
// `wordsPerMinute` (espeak-ng's own default is 175), as 16 kHz mono samples.
// Real-model tests use it for speech in languages the LibriVox recordings do
// not have.
std::vector<float> espeakSpeech(const QString& text, const QString& language, int wordsPerMinute = 175);

// 16-bit samples at `sourceRate` as 16 kHz floats, by linear interpolation:
// good enough for a test voice.
std::vector<float> resampledTo16kHz(const std::vector<short>& input, int sourceRate);

} // namespace qm::test
