// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WavFileWriter.h"

#include "platform/media/WavHeader.h"

#include <QtEndian>

namespace qm {
namespace {

bool writeSizeAt(QFile& file, qint64 offset, quint32 size)
{
    char raw[4];
    qToLittleEndian(size, raw);
    return file.seek(offset) && file.write(raw, 4) == 4;
}

} // namespace

WavFileWriter::WavFileWriter(const QString& path, int sampleRate, int channels)
    : m_file(path)
{
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        m_file.write(pcm16WavHeader(static_cast<quint32>(sampleRate), static_cast<quint16>(channels), 0));
}

bool WavFileWriter::write(const char* samples, qint64 byteCount)
{
    m_dataBytes += byteCount;
    return m_file.write(samples, byteCount) == byteCount;
}

bool WavFileWriter::finish()
{
    bool ok = writeSizeAt(m_file, wavRiffSizeOffset, static_cast<quint32>(wavHeaderBytes - 8 + m_dataBytes));
    ok = ok && writeSizeAt(m_file, wavDataSizeOffset, static_cast<quint32>(m_dataBytes));
    m_file.close();
    return ok && m_file.error() == QFileDevice::NoError;
}

} // namespace qm
