// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A failure of the media decoder. A failure of the media libraries carries
// their code, the step that failed and their own description; the decoder's
// own faults carry a reason of their own. Each caller turns it into the error
// its own callers know.
class MediaDecodeError : public std::runtime_error {
public:
    enum class Reason {
        libav, // the media libraries failed a step
        noAudioStream, // the input has no audio stream
        noDecoder, // no decoder for the audio stream's codec
        converterUnavailable, // the resampler to the target cannot be made
        bufferUnavailable, // a working buffer cannot be made
        readFailed, // the input stopped reading before its end
        changedWhileRead, // the file was cut, grown or written to while it was read
    };

    MediaDecodeError(Reason reason, const QString& message, int code = 0);
    static MediaDecodeError libav(int code, const char* step);

    Reason reason() const { return m_reason; }
    // The media libraries' error code, for Reason::libav.
    int code() const { return m_code; }
    // The media libraries' own description of `code`, without the step.
    QString description() const;
    // The media libraries found the input's data invalid (a damaged or
    // truncated file, or one that is not what its name says).
    bool isInvalidData() const;

private:
    Reason m_reason;
    int m_code;
};

} // namespace qm
