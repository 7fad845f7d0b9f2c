// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/WavSpeechAudioReader.h"

#include "core/Localization.h"
#include "speech/system/SpeechAudioFileError.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace qm {

namespace {

constexpr std::uint16_t pcmFormat = 1;
constexpr std::uint16_t monoChannels = 1;
constexpr std::uint32_t sampleRate = 16000;
constexpr std::uint16_t bitsPerSample = 16;

SpeechAudioFileError unreadable(const QString& path)
{
    return SpeechAudioFileError(
        localizedFromDefaults(u"Could not read the audio file “%@”."_qs).replace(u"%@"_qs, path));
}

SpeechAudioFileError unsupported(const QString& path)
{
    return SpeechAudioFileError(
        localizedFromDefaults(u"The audio file “%@” is not 16 kHz mono 16-bit WAV."_qs).replace(u"%@"_qs, path));
}

template <typename T>
T littleEndianAt(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

bool isSpeechFormat(const QByteArray& fmt)
{
    return fmt.size() >= 16 && littleEndianAt<std::uint16_t>(fmt, 0) == pcmFormat
        && littleEndianAt<std::uint16_t>(fmt, 2) == monoChannels
        && littleEndianAt<std::uint32_t>(fmt, 4) == sampleRate
        && littleEndianAt<std::uint16_t>(fmt, 14) == bitsPerSample;
}

} // namespace

std::vector<std::int16_t> WavSpeechAudioReader::read(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(path);
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        throw unsupported(path);
    bool formatSeen = false;
    // Chunks follow the 12-byte header, each with an 8-byte header and padded to
    // an even length.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = littleEndianAt<std::uint32_t>(bytes, at + 4);
        const qsizetype body = at + 8;
        const qsizetype available = std::min<qsizetype>(size, bytes.size() - body);
        if (id == "fmt ") {
            if (!isSpeechFormat(bytes.mid(body, available)))
                throw unsupported(path);
            formatSeen = true;
        } else if (id == "data") {
            if (!formatSeen)
                throw unsupported(path);
            std::vector<std::int16_t> samples(static_cast<std::size_t>(available / 2));
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = littleEndianAt<std::int16_t>(bytes, body + static_cast<qsizetype>(2 * i));
            return samples;
        }
        at = body + size + (size % 2);
    }
    throw unsupported(path);
}

} // namespace qm
