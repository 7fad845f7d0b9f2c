// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/LiveSampleWAV.h"

#include "base/AtomicFile.h"
#include "core/AppFolders.h"
#include "platform/media/WAVFile.h"

#include <QDir>

namespace qm {

namespace {

constexpr std::uint32_t sampleRate = 16000;

} // namespace

LiveSampleWAV::LiveSampleWAV(const QString& prefix, std::span<const float> samples)
{
    const QString folder = appTemporaryFolder();
    if (folder.isEmpty())
        throw AtomicWriteError("The temporary folder cannot be created.");
    // QTemporaryFile creates the file with O_EXCL and mode 0600.
    m_file.setFileTemplate(QDir(folder).filePath(prefix + QStringLiteral("XXXXXX.wav")));
    if (!m_file.open())
        throw AtomicWriteError(m_file.errorString().toStdString());
    const QByteArray image = encodeWAV(samples, sampleRate);
    if (m_file.write(image) != image.size() || !m_file.flush())
        throw AtomicWriteError(m_file.errorString().toStdString());
    m_file.close();
}

} // namespace qm
