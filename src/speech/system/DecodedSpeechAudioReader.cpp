// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/DecodedSpeechAudioReader.h"

#include "speech/system/DecodedSpeechAudioStream.h"

namespace qm {

// Decodes a file to samples, either piece by piece through open() or gathered in one vector by
// read(), which runs the same stream to its end.
std::vector<std::int16_t> DecodedSpeechAudioReader::read(const QString& path) const
{
    std::vector<std::int16_t> samples;
    const auto gather = [&](std::span<const std::int16_t> piece) {
        samples.insert(samples.end(), piece.begin(), piece.end());
    };
    // The empty stop token means this read cannot be cancelled.
    open(path)->stream(gather, {});
    return samples;
}

std::unique_ptr<SpeechAudioStream> DecodedSpeechAudioReader::open(const QString& path) const
{
    return std::make_unique<DecodedSpeechAudioStream>(path);
}

} // namespace qm
