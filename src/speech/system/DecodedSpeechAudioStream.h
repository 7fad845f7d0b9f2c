// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SpeechAudioStream.h"

#include <QString>

#include <memory>

namespace qm {

class MediaDecoder;
class MediaFileSource;

// Any audio the media libraries decode, converted to 16 kHz mono and handed
// over frame by frame as the decoder produces it: memory stays that of one
// decoded frame whatever the length of the file. The file is read through
// the media decoder's own file source, so a file another program cuts,
// grows or writes to while it is read fails the stream with that cause
// instead of ending it early as a shorter recording.
class DecodedSpeechAudioStream final : public SpeechAudioStream {
public:
    // Opens the file and its audio stream; throws SpeechAudioFileError when
    // either cannot be opened.
    explicit DecodedSpeechAudioStream(const QString& path);
    ~DecodedSpeechAudioStream() override;

    void stream(const Take& take, std::stop_token token) override;

private:
    std::unique_ptr<MediaFileSource> m_source;
    std::unique_ptr<MediaDecoder> m_decoder;
};

} // namespace qm
