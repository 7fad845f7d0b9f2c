// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AudioResampler.h"

#include "platform/media/LibavHandles.h"
#include "platform/media/MediaDecodeError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>

namespace qm {
namespace {

[[noreturn]] void unavailable(int code)
{
    throw MediaDecodeError(MediaDecodeError::Reason::converterUnavailable,
                           QStringLiteral("resampler: %1").arg(libavText(code)), code);
}

AVChannelLayout sourceLayout(const AudioResampler::Source& source)
{
    AVChannelLayout layout{};
    if (!source.layout || source.layout->order == AV_CHANNEL_ORDER_UNSPEC || source.layout->nb_channels == 0)
        av_channel_layout_default(&layout, std::max(source.layout ? source.layout->nb_channels : source.channels, 1));
    else if (av_channel_layout_copy(&layout, source.layout) < 0)
        unavailable(AVERROR(ENOMEM));
    return layout;
}

bool setEqualMix(SwrContext* context, int channels)
{
    std::vector<double> matrix(static_cast<std::size_t>(channels), 1.0 / channels);
    return swr_set_matrix(context, matrix.data(), channels) >= 0;
}

} // namespace

void AudioResampler::Freer::operator()(SwrContext* context) const
{
    swr_free(&context);
}

int AudioResampler::interleavedFloat()
{
    return AV_SAMPLE_FMT_FLT;
}

AudioResampler::AudioResampler(const Source& source, const Target& target)
{
    if (source.sampleRate <= 0)
        unavailable(AVERROR(EINVAL));
    AVChannelLayout input = sourceLayout(source);
    AVChannelLayout output{};
    av_channel_layout_default(&output, target.channels.value_or(input.nb_channels));
    m_rate = target.sampleRate.value_or(source.sampleRate);
    m_channels = output.nb_channels;
    const AVSampleFormat format = target.format == SampleFormat::int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    m_bytesPerFrame = m_channels * av_get_bytes_per_sample(format);
    SwrContext* context = nullptr;
    int result = swr_alloc_set_opts2(&context, &output, format, m_rate, &input,
                                     static_cast<AVSampleFormat>(source.sampleFormat), source.sampleRate, 0, nullptr);
    const int inputChannels = input.nb_channels;
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    m_context.reset(context);
    if (result >= 0 && target.mix == Mix::levelled)
        result = av_opt_set_double(context, "rematrix_maxval", 1.0, 0);
    if (result >= 0 && target.mix == Mix::equal && !setEqualMix(context, inputChannels))
        result = AVERROR(EINVAL);
    if (result >= 0)
        result = swr_init(context);
    if (result < 0)
        unavailable(result);
}

AudioResampler::~AudioResampler() = default;

std::span<const std::uint8_t> AudioResampler::convert(const std::uint8_t* const* planes, int frames)
{
    const int room = swr_get_out_samples(m_context.get(), frames);
    if (room <= 0)
        return {};
    m_buffer.resize(static_cast<std::size_t>(room) * static_cast<std::size_t>(m_bytesPerFrame));
    std::uint8_t* out = m_buffer.data();
    const int made = swr_convert(m_context.get(), &out, room, const_cast<const std::uint8_t**>(planes), frames);
    if (made < 0)
        throw MediaDecodeError::libav(made, "resample");
    return {m_buffer.data(), static_cast<std::size_t>(made) * static_cast<std::size_t>(m_bytesPerFrame)};
}

} // namespace qm
