// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/DecodedSpeechAudioStream.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "platform/media/DecodedAudioSink.h"
#include "platform/media/MediaDecodeError.h"
#include "platform/media/MediaDecoder.h"
#include "platform/media/MediaFileSource.h"
#include "speech/system/PcmSamples.h"
#include "speech/system/SpeechAudioFileError.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {

namespace {

// A file changed while it was read has a cause of its own, in the interface
// language; any other failure gives the media libraries' words.
SpeechAudioFileError unreadableMedia(const MediaDecodeError& error)
{
    if (error.reason() == MediaDecodeError::Reason::changedWhileRead)
        return SpeechAudioFileError::changedWhileRead();
    return SpeechAudioFileError(formatPlaceholders(localizedFromDefaults(u"Can't read this media: %@"_qs),
                                                   {QString::fromUtf8(error.what())}));
}

// Converts each decoded frame and passes it on; holds one frame at a time.
class ConvertingSink final : public DecodedAudioSink {
public:
    explicit ConvertingSink(const SpeechAudioStream::Take& take) : m_take(take) {}

    void begin(int, int) override {}
    void take(std::span<const std::uint8_t> samples) override
    {
        const auto* first = reinterpret_cast<const float*>(samples.data());
        m_frame.resize(samples.size() / sizeof(float));
        std::transform(first, first + m_frame.size(), m_frame.begin(), toPCM16);
        m_take(m_frame);
    }

private:
    const SpeechAudioStream::Take& m_take;
    std::vector<std::int16_t> m_frame;
};

} // namespace

DecodedSpeechAudioStream::DecodedSpeechAudioStream(const QString& path)
{
    try {
        m_source = std::make_unique<MediaFileSource>(path);
        m_decoder =
            std::make_unique<MediaDecoder>(*m_source, MediaDecoder::Opening{MediaDecoder::StreamChoice::best, true});
    } catch (const MediaDecodeError& error) {
        throw unreadableMedia(error);
    }
}

DecodedSpeechAudioStream::~DecodedSpeechAudioStream() = default;

void DecodedSpeechAudioStream::stream(const Take& take, std::stop_token token)
{
    ConvertingSink sink(take);
    MediaDecoder::Options options;
    options.token = std::move(token);
    try {
        // Channels mix so their weights sum to 1: equal channels keep their
        // level and a full-scale source does not clip.
        m_decoder->decode({16000, 1, AudioResampler::SampleFormat::float32, AudioResampler::Mix::levelled}, options,
                          sink);
    } catch (const MediaDecodeError& error) {
        throw unreadableMedia(error);
    }
}

} // namespace qm
