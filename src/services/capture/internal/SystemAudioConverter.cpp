// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/internal/SystemAudioConverter.h"

#include "core/QuillmarshLog.h"
#include "platform/media/AudioResampler.h"
#include "platform/media/MediaDecodeError.h"

namespace qm {

namespace {

// Turns each buffer into mono samples at the target rate: the format is checked against the
// resampler in use, a new one is made if they differ, and its output bytes are copied out as
// floats. A refused format or a decoding error gives an empty result. 64 channels are still
// accepted, 65 are not.
constexpr int maximumChannels = 64;

} // namespace

SystemAudioConverter::SystemAudioConverter() = default;
SystemAudioConverter::~SystemAudioConverter() = default;

bool SystemAudioConverter::ensureContext(SystemAudioSource::Format format)
{
    if (m_resampler && format == m_format)
        return true;
    // Refused before the reset below, so one buffer with an unusable format leaves the present
    // resampler and its filter state in place.
    if (format.sampleRate <= 0 || format.channels <= 0 || format.channels > maximumChannels)
        return false;
    if (m_resampler)
        QuillmarshLog::transcribe.info(QStringLiteral("System audio format changed to %1 Hz, %2 channels")
                                           .arg(format.sampleRate)
                                           .arg(format.channels));
    // If making the new one fails, none is left, so the next buffer tries again whatever its
    // format.
    m_resampler.reset();
    try {
        // An equal-weight mix of every input channel into the one output channel,
        // so a sound on one side only is neither lost nor boosted.
        m_resampler = std::make_unique<AudioResampler>(
            AudioResampler::Source{format.sampleRate, format.channels, AudioResampler::interleavedFloat()},
            AudioResampler::Target{targetRate, 1, AudioResampler::SampleFormat::float32, AudioResampler::Mix::equal});
    } catch (const MediaDecodeError&) {
        return false;
    }
    m_format = format;
    ++m_contextsMade;
    return true;
}

std::vector<float> SystemAudioConverter::convert(const float* interleaved, int frames,
                                                 SystemAudioSource::Format format)
{
    if (interleaved == nullptr || frames <= 0 || !ensureContext(format))
        return {};
    const auto* input = reinterpret_cast<const std::uint8_t*>(interleaved);
    try {
        const auto bytes = m_resampler->convert(&input, frames);
        const auto* samples = reinterpret_cast<const float*>(bytes.data());
        // The output has one channel, so bytes divided by the float size is the sample count: 640
        // bytes are 160 samples.
        return {samples, samples + bytes.size() / sizeof(float)};
    } catch (const MediaDecodeError&) {
        return {};
    }
}

} // namespace qm
