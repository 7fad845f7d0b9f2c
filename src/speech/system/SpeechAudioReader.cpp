// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/SpeechAudioReader.h"

#include "base/CancellationError.h"

namespace qm {

namespace {

// Samples already read whole, handed over in one piece.
class ReadSpeechAudio final : public SpeechAudioStream {
public:
    explicit ReadSpeechAudio(std::vector<std::int16_t> samples) : m_samples(std::move(samples)) {}

    void stream(const Take& take, std::stop_token token) override
    {
        throwIfCancelled(token);
        take(m_samples);
    }

private:
    std::vector<std::int16_t> m_samples;
};

} // namespace

std::unique_ptr<SpeechAudioStream> SpeechAudioReader::open(const QString& path) const
{
    return std::make_unique<ReadSpeechAudio>(read(path));
}

} // namespace qm
