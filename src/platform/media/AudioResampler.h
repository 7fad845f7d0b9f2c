// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct AVChannelLayout;
struct SwrContext;

namespace qm {

// Converts audio from one rate, channel layout and sample format to another
// with the media libraries' resampler. The filter runs on across calls, so one
// resampler serves a whole stream. One call at a time.
class AudioResampler {
public:
    // The interleaved sample formats it makes.
    enum class SampleFormat { float32, int16 };
    // How the input channels are mixed into the output's.
    enum class Mix {
        standard, // the libraries' own matrix
        levelled, // the libraries' matrix with each output's weights summing to at most 1,
                  // so equal channels keep their level and a full-scale source does not clip
        equal, // every input channel weighs the same in a single output channel, so a
               // sound on one side only is neither lost nor boosted
    };

    // What comes out: an absent rate or channel count keeps the source's.
    struct Target {
        std::optional<int> sampleRate;
        std::optional<int> channels;
        SampleFormat format = SampleFormat::float32;
        Mix mix = Mix::standard;
    };

    // What goes in. `layout` may be absent or unspecified: the usual layout of
    // `channels` channels is taken. `sampleFormat` is the libraries' value.
    struct Source {
        int sampleRate = 0;
        int channels = 0;
        int sampleFormat = 0;
        const AVChannelLayout* layout = nullptr;
    };

    // The libraries' value for interleaved 32-bit float samples.
    static int interleavedFloat();

    // Throws MediaDecodeError (converterUnavailable) when the conversion cannot be made.
    AudioResampler(const Source& source, const Target& target);
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    int outputRate() const { return m_rate; }
    int outputChannels() const { return m_channels; }

    // Converts `frames` frames held in `planes` (one pointer for interleaved
    // samples); null planes and no frames drain what the filter still holds.
    // The bytes stay valid until the next call. Throws MediaDecodeError.
    std::span<const std::uint8_t> convert(const std::uint8_t* const* planes, int frames);

private:
    struct Freer {
        void operator()(SwrContext* context) const;
    };
    std::unique_ptr<SwrContext, Freer> m_context;
    int m_rate = 0;
    int m_channels = 0;
    int m_bytesPerFrame = 0;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace qm
