// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SpeechAudioReader.h"

namespace qm {

// Reads any audio the media libraries decode (WAV, MP3, M4A, …) as 16 kHz
// mono 16-bit samples for the system recogniser. A 16 kHz mono 16-bit WAV
// file is read as it is; everything else is decoded and resampled.
class DecodedSpeechAudioReader final : public SpeechAudioReader {
public:
    std::vector<std::int16_t> read(const QString& path) const override;
};

} // namespace qm
