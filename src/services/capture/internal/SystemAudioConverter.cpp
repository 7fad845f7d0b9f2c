// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/internal/SystemAudioConverter.h"

#include "core/QuillmarshLog.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace qm {

namespace {

constexpr int maximumChannels = 64;

// An equal-weight mix of every input channel into the one output channel, so a
// sound on one side only is neither lost nor boosted.
bool setEqualMix(SwrContext* context, int channels)
{
    std::vector<double> matrix(static_cast<std::size_t>(channels), 1.0 / channels);
    return swr_set_matrix(context, matrix.data(), channels) >= 0;
}

} // namespace

void SystemAudioConverter::ContextDeleter::operator()(SwrContext* context) const
{
    swr_free(&context);
}

SystemAudioConverter::SystemAudioConverter() = default;
SystemAudioConverter::~SystemAudioConverter() = default;

bool SystemAudioConverter::ensureContext(SystemAudioSource::Format format)
{
    if (m_context && format == m_format)
        return true;
    if (format.sampleRate <= 0 || format.channels <= 0 || format.channels > maximumChannels)
        return false;
    if (m_context)
        QuillmarshLog::transcribe.info(QStringLiteral("System audio format changed to %1 Hz, %2 channels")
                                           .arg(format.sampleRate)
                                           .arg(format.channels));
    m_context.reset();
    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, format.channels);
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* context = nullptr;
    const bool made = swr_alloc_set_opts2(&context, &outLayout, AV_SAMPLE_FMT_FLT, targetRate, &inLayout,
                                          AV_SAMPLE_FMT_FLT, format.sampleRate, 0, nullptr) >= 0;
    av_channel_layout_uninit(&inLayout);
    std::unique_ptr<SwrContext, ContextDeleter> owned(context);
    if (!made || !setEqualMix(context, format.channels) || swr_init(context) < 0)
        return false;
    m_context = std::move(owned);
    m_format = format;
    ++m_contextsMade;
    return true;
}

std::vector<float> SystemAudioConverter::convert(const float* interleaved, int frames,
                                                 SystemAudioSource::Format format)
{
    if (interleaved == nullptr || frames <= 0 || !ensureContext(format))
        return {};
    const int room = swr_get_out_samples(m_context.get(), frames);
    if (room <= 0)
        return {};
    std::vector<float> out(static_cast<std::size_t>(room));
    auto* outData = reinterpret_cast<uint8_t*>(out.data());
    const auto* inData = reinterpret_cast<const uint8_t*>(interleaved);
    const int made = swr_convert(m_context.get(), &outData, room, &inData, frames);
    if (made < 0)
        return {};
    out.resize(static_cast<std::size_t>(made));
    return out;
}

} // namespace qm
