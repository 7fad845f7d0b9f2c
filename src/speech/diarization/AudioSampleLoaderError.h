// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A failure of loadAudioSamples. Its own faults carry the domain
// "AudioSampleLoader" and no description; a file that cannot be opened or a
// stream that does not decode carries the media library's domain, code and
// message.
class AudioSampleLoaderError : public std::runtime_error {
public:
    static constexpr const char* loaderDomain = "AudioSampleLoader";
    static constexpr const char* mediaDomain = "FFmpeg";

    enum LoaderCode {
        converterUnavailable = 1, // the 16 kHz mono target or its resampler cannot be made
        bufferUnavailable = 2, // a working buffer cannot be made
        readFailed = 3, // the file stopped reading before its end
        changedWhileRead = 4, // another program cut, grew or wrote to the file while it was read
    };

    static AudioSampleLoaderError loader(LoaderCode code);
    static AudioSampleLoaderError media(int code, const QString& message);

    QString domain() const { return m_domain; }
    int code() const { return m_code; }

private:
    AudioSampleLoaderError(QString domain, int code, const QString& message);

    QString m_domain;
    int m_code;
};

} // namespace qm
