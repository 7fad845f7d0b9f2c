// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SpeechAudioReader.h"

namespace qm {

// Reads RIFF/WAVE files holding 16 kHz mono 16-bit PCM, the form the recogniser
// takes as it is; any other format is refused rather than converted.
class WavSpeechAudioReader final : public SpeechAudioReader {
public:
    std::vector<std::int16_t> read(const QString& path) const override;
};

} // namespace qm
