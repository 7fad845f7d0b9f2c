// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryFile>

#include <span>

namespace qm {

// A recorded buffer written as a 16 kHz 16-bit mono WAV file for an engine
// that reads files. The file is created new (never an existing one), readable
// by its owner only, in the application's per-user temporary folder rather
// than the shared /tmp, and removed when the object goes, on every path out.
class LiveSampleWAV {
public:
    // Throws AtomicWriteError when the file cannot be created or written.
    LiveSampleWAV(const QString& prefix, std::span<const float> samples);

    QString path() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file;
};

} // namespace qm
