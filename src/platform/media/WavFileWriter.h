// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

namespace qm {

// Writes interleaved signed 16-bit little-endian PCM into a RIFF WAVE file as
// it comes: the header first with empty sizes, the sizes filled in by `finish`.
class WavFileWriter {
public:
    WavFileWriter(const QString& path, int sampleRate, int channels);
    bool isOpen() const { return m_file.isOpen(); }
    bool write(const char* samples, qint64 byteCount);
    bool finish();

private:
    QFile m_file;
    qint64 m_dataBytes = 0;
};

} // namespace qm
