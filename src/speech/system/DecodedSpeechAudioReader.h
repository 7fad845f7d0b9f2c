// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SpeechAudioReader.h"

namespace qm {

// Reads any audio the media libraries decode (WAV, MP3, M4A, …) as 16 kHz
// mono 16-bit samples for the system recogniser, decoded and resampled as it
// is read (see DecodedSpeechAudioStream).
class DecodedSpeechAudioReader final : public SpeechAudioReader {
public:
    std::vector<std::int16_t> read(const QString& path) const override;
    std::unique_ptr<SpeechAudioStream> open(const QString& path) const override;
};

} // namespace qm
