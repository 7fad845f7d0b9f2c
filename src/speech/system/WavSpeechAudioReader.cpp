// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/WavSpeechAudioReader.h"

#include "core/Localization.h"
#include "platform/media/WavChunk.h"
#include "platform/media/WavFormat.h"
#include "speech/system/SpeechAudioFileError.h"

#include <QFile>
#include <QtEndian>

namespace qm {

namespace {

// Loads a WAV file whole and returns its samples, accepting a single format. The format chunk has
// to match these constants before a data chunk is converted. A file that can't be opened and one
// without usable samples raise different messages, both with the default cause.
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

// An empty optional fails first, before any field is read.
bool isSpeechFormat(const std::optional<WavFormat>& format)
{
    return format && format->tag == WavFormat::pcmTag && format->channels == monoChannels
        && format->sampleRate == sampleRate && format->bitsPerSample == bitsPerSample;
}

std::vector<std::int16_t> readSamples(const QByteArray& bytes, const WavChunk& data)
{
    // Integer division drops an odd last byte: 7 bytes give 3 samples, and the loop reads bytes 0
    // to 5.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(data.available / 2));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<std::int16_t>(bytes.constData() + data.body + static_cast<qsizetype>(2 * i));
    return samples;
}

} // namespace

std::vector<std::int16_t> WavSpeechAudioReader::read(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(path);
    const QByteArray bytes = file.readAll();
    bool formatSeen = false;
    std::optional<std::vector<std::int16_t>> samples;
    WavChunk::walk(bytes, [&](const WavChunk& chunk) {
        if (chunk.id == "fmt ") {
            formatSeen = isSpeechFormat(WavFormat::read(bytes, chunk.body, chunk.available));
            return formatSeen;
        }
        if (chunk.id == "data") {
            // Data met before a matching format leaves the samples unset, which ends in the
            // unsupported error below.
            if (formatSeen)
                samples = readSamples(bytes, chunk);
            return false;
        }
        return true;
    });
    // Tests for a missing vector, not an empty one: a data chunk of zero bytes after a matching
    // format returns no samples and no error.
    if (!samples)
        throw unsupported(path);
    return std::move(*samples);
}

} // namespace qm
