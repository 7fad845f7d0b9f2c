// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/DecodedSpeechAudioReader.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/system/SpeechAudioFileError.h"
#include "speech/system/WavSpeechAudioReader.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// The decoder's float samples back to 16-bit: the inverse of its own
// conversion (value / 32768), clamped to the 16-bit range.
std::int16_t toPCM16(float sample)
{
    const float scaled = std::round(sample * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

std::vector<std::int16_t> DecodedSpeechAudioReader::read(const QString& path) const
{
    try {
        return WavSpeechAudioReader().read(path);
    } catch (const SpeechAudioFileError&) {
        // Not the recogniser's own form: decode it below.
    }
    std::vector<float> samples;
    try {
        samples = loadAudioSamples(path);
    } catch (const std::exception& error) {
        throw SpeechAudioFileError(formatPlaceholders(localizedFromDefaults(u"Can't read this media: %@"_qs),
                                                      {QString::fromUtf8(error.what())}));
    }
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), toPCM16);
    return pcm;
}

} // namespace qm
