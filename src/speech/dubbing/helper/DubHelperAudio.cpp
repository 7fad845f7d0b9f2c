// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/helper/DubHelperAudio.h"

#include "platform/media/DecodedAudioSink.h"
#include "platform/media/MediaDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm::dubhelper {

namespace {

// Decodes media to mono float samples and shapes them: changing speed or rate, measuring pitch and
// fitting a line to its slot. The sink gathers the decoder's blocks into one vector; the other
// functions take such vectors with their rate and keep no state between calls. Fitting relies on
// the resampler for its speed-up.
class MonoSink final : public DecodedAudioSink {
public:
    std::vector<float> samples;
    void begin(int, int) override {}
    void take(std::span<const std::uint8_t> bytes) override
    {
        const std::size_t count = bytes.size() / sizeof(float);
        const std::size_t start = samples.size();
        samples.resize(start + count);
        std::memcpy(samples.data() + start, bytes.data(), count * sizeof(float));
    }
};

constexpr double maximumSpeedUp = 1.5;
constexpr double fadeSeconds = 0.05;

} // namespace

std::vector<float> decodeMono(const QString& path, int rate)
{
    MediaDecoder decoder(path, {});
    MonoSink sink;
    AudioResampler::Target target;
    target.sampleRate = rate;
    target.channels = 1;
    decoder.decode(target, {}, sink);
    return sink.samples;
}

std::vector<float> resampled(const std::vector<float>& samples, double factor)
{
    if (samples.empty() || factor <= 0)
        return samples;
    // Rounds down: 5 samples at factor 2 give 2, read at positions 0 and 2.
    const auto length = static_cast<std::size_t>(std::floor(static_cast<double>(samples.size()) / factor));
    std::vector<float> out(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double position = static_cast<double>(i) * factor;
        const auto left = static_cast<std::size_t>(position);
        // Stretching can step past the last sample: 3 samples at factor 0.5 read position 2.5,
        // where the last sample is used for both sides.
        const std::size_t right = std::min(left + 1, samples.size() - 1);
        const double weight = position - static_cast<double>(left);
        out[i] = static_cast<float>(samples[left] * (1 - weight) + samples[right] * weight);
    }
    return out;
}

std::optional<double> medianPitch(const std::vector<float>& samples, int rate)
{
    const int frame = rate / 25;
    const int minLag = rate / 400;
    const int maxLag = rate / 70;
    std::vector<double> pitches;
    // The correlation reads up to `maxLag` samples past the frame, so both must fit. At 22050 Hz
    // that is 882 + 315 samples, and a shorter clip has no pitch.
    for (std::size_t start = 0; start + static_cast<std::size_t>(frame + maxLag) <= samples.size();
         start += static_cast<std::size_t>(frame)) {
        const float* x = samples.data() + start;
        double energy = 0;
        for (int i = 0; i < frame; ++i)
            energy += double(x[i]) * x[i];
        // Skips near-silent frames, which also keeps the division by `energy` below away from
        // zero.
        if (energy / frame < 1e-5)
            continue;
        int bestLag = 0;
        double best = 0;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double sum = 0;
            for (int i = 0; i < frame; ++i)
                sum += double(x[i]) * x[i + lag];
            if (sum > best) {
                best = sum;
                bestLag = lag;
            }
        }
        // A frame counts as voiced when its best match exceeds half its own energy. A lag of 100
        // at 22050 Hz is 220.5 Hz.
        if (bestLag > 0 && best / energy > 0.5)
            pitches.push_back(static_cast<double>(rate) / bestLag);
    }
    if (pitches.empty())
        return std::nullopt;
    // For an even count this picks the upper of the two middle values.
    std::nth_element(pitches.begin(), pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2), pitches.end());
    return pitches[pitches.size() / 2];
}

std::vector<float> fittedToSlot(std::vector<float> samples, double seconds, int rate)
{
    const auto room = static_cast<std::size_t>(std::max(0.0, seconds) * rate);
    // A line that already fits is returned unpadded; a slot of no length gives no samples.
    if (samples.size() <= room || room == 0)
        return room == 0 ? std::vector<float>{} : samples;
    // For 44100 samples in a room of 22050, the ratio 2 is capped at 1.5; 29400 samples remain,
    // are cut to 22050, and the last 1102 fade out.
    const double factor = std::min(maximumSpeedUp, static_cast<double>(samples.size()) / static_cast<double>(room));
    samples = resampled(samples, factor);
    if (samples.size() > room) {
        samples.resize(room);
        const std::size_t fade = std::min(room, static_cast<std::size_t>(fadeSeconds * rate));
        for (std::size_t i = 0; i < fade; ++i)
            samples[room - fade + i] *= static_cast<float>(fade - i) / static_cast<float>(fade);
    }
    return samples;
}

} // namespace qm::dubhelper
