// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>
#include <vector>

namespace qm::test {

// Two synthetic English voices as 16 kHz mono samples: espeak-ng's male
// "en" voice and flite's female "slt" voice.
std::vector<float> speakWithEspeak(const char* text);
std::vector<float> speakWithFlite(const char* text);

// The span of `voice` (16 kHz) without its leading and trailing quiet, as
// [first, last) sample indices, so a true turn is where the voice is heard.
std::pair<std::size_t, std::size_t> audibleRange(const std::vector<float>& voice);

} // namespace qm::test
