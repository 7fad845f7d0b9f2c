// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/internal/WavFileWriter.h"

#include <QtEndian>

namespace qm::internal {
namespace {

// Writes 16-bit PCM samples into a WAV file whose length is not known beforehand. A header with a
// data size of zero goes first, the samples are appended and counted, and finish() goes back to
// fill in the sizes. Until then the header describes an empty file, so finish() must come after
// the last write.
void appendLittleEndian32(QByteArray& bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

void appendLittleEndian16(QByteArray& bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

QByteArray header(int sampleRate, int channels, quint32 dataBytes)
{
    // Two bytes per sample: stereo gives 4 bytes per frame, and at 44100 Hz a rate of 176400 bytes
    // per second.
    const quint16 blockAlign = static_cast<quint16>(channels * 2);
    QByteArray bytes("RIFF");
    // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36.
    appendLittleEndian32(bytes, 36 + dataBytes);
    bytes.append("WAVEfmt ");
    appendLittleEndian32(bytes, 16);
    appendLittleEndian16(bytes, 1);  // integer PCM
    appendLittleEndian16(bytes, static_cast<quint16>(channels));
    appendLittleEndian32(bytes, static_cast<quint32>(sampleRate));
    appendLittleEndian32(bytes, static_cast<quint32>(sampleRate) * blockAlign);
    appendLittleEndian16(bytes, blockAlign);
    appendLittleEndian16(bytes, 16);
    bytes.append("data");
    appendLittleEndian32(bytes, dataBytes);
    return bytes;
}

} // namespace

WavFileWriter::WavFileWriter(const QString& path, int sampleRate, int channels)
    : m_file(path)
{
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        m_file.write(header(sampleRate, channels, 0));
}

bool WavFileWriter::write(const char* samples, qint64 byteCount)
{
    m_dataBytes += byteCount;
    // A partial write counts as a failure.
    return m_file.write(samples, byteCount) == byteCount;
}

bool WavFileWriter::finish()
{
    // The sizes sit at offsets 4 and 40 of the 44-byte header.
    QByteArray size;
    // For 1000 bytes of samples the fields become 1036 and 1000.
    appendLittleEndian32(size, static_cast<quint32>(36 + m_dataBytes));
    bool ok = m_file.seek(4) && m_file.write(size) == 4;
    size.clear();
    appendLittleEndian32(size, static_cast<quint32>(m_dataBytes));
    ok = ok && m_file.seek(40) && m_file.write(size) == 4;
    // Closing flushes buffered data and can itself fail, so the error is read only afterwards.
    m_file.close();
    return ok && m_file.error() == QFileDevice::NoError;
}

} // namespace qm::internal
