// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWav.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace qm::test {

namespace {

// Builds 16-bit PCM WAV files in memory from interleaved samples and makes sine tones to fill
// them. The two append helpers write each number in little-endian order, whatever the host's own
// order is. wavBytes lays down a 44-byte header and then the samples, and writeWav puts those
// bytes in a file.
void appendLittle32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void appendLittle16(QByteArray& bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

} // namespace

QByteArray wavBytes(const std::vector<qint16>& frames, int sampleRate, int channels)
{
    // `frames` already counts each channel's sample separately, so the channel count does not
    // enter here.
    const auto dataSize = static_cast<quint32>(frames.size() * 2);
    QByteArray bytes("RIFF");
    // Counts what follows this field: 100 mono samples give 200 data bytes, 236 here and a file of
    // 244.
    appendLittle32(bytes, 36 + dataSize);
    bytes.append("WAVEfmt ");
    appendLittle32(bytes, 16);
    appendLittle16(bytes, 1); // PCM
    appendLittle16(bytes, static_cast<quint16>(channels));
    appendLittle32(bytes, static_cast<quint32>(sampleRate));
    appendLittle32(bytes, static_cast<quint32>(sampleRate * channels * 2));
    appendLittle16(bytes, static_cast<quint16>(channels * 2));
    appendLittle16(bytes, 16);
    bytes.append("data");
    appendLittle32(bytes, dataSize);
    for (const qint16 sample : frames) {
        appendLittle16(bytes, static_cast<quint16>(sample));
    }
    return bytes;
}

bool writeWav(const QString& path, const std::vector<qint16>& frames, int sampleRate, int channels)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(wavBytes(frames, sampleRate, channels)) >= 0;
}

std::vector<qint16> sine(double seconds, double hertz, double amplitude, int sampleRate, int channels)
{
    // Rounded, because a product such as 0.29 * 100 can land just under the whole number.
    const auto count = static_cast<size_t>(std::llround(seconds * sampleRate));
    std::vector<qint16> frames;
    frames.reserve(count * static_cast<size_t>(channels));
    for (size_t index = 0; index < count; ++index) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * hertz * double(index) / sampleRate);
        for (int channel = 0; channel < channels; ++channel) {
            // Amplitude 1 reaches 32767, the top of the 16-bit range, so `amplitude` must not
            // exceed 1.
            frames.push_back(static_cast<qint16>(std::lround(value * 32767)));
        }
    }
    return frames;
}

} // namespace qm::test
