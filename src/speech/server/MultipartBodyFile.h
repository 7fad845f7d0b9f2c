// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace qm {

// The multipart form of one transcription request, written to a private
// temporary file so that it can be sent from disk: neither the audio nor the
// body is ever held in memory whole. The file lives exactly as long as this
// object; it is removed in every outcome (a failure to remove is ignored).
class MultipartBodyFile {
public:
    static constexpr qint64 copyChunkBytes = 1'048'576;

    // Creates the file at `path` (new, owner-only) and writes the text fields
    // "language" (when given), "model" and "stream" = "false", then the audio
    // file as the part "file". Throws MLXAudioClientError::invalidResponse when
    // the file cannot be created, std::system_error when the audio cannot be
    // read or the body written, SpeechAudioFileError::changedWhileRead when
    // another program cut, grew or wrote to the audio while it was copied;
    // the body file is then already gone.
    MultipartBodyFile(const QString& path, const QByteArray& boundary, const QString& model,
                      const std::optional<QString>& language, const QString& audioPath);
    ~MultipartBodyFile();
    MultipartBodyFile(const MultipartBodyFile&) = delete;
    MultipartBodyFile& operator=(const MultipartBodyFile&) = delete;

    const QString& path() const { return m_path; }

    // "Quillmarsh-" and a fresh upper-case UUID.
    static QByteArray newBoundary();
    // A fresh "quillmarsh-mlx-audio-<UUID>.multipart" in the application's
    // private temporary folder; empty when that folder cannot be made.
    static QString newPath();
    // The audio file's name with quotes and line breaks replaced by "_", so the
    // quoted filename cannot end early or add a header.
    static QString partFileName(const QString& audioPath);

private:
    void write(QFile& body, const QByteArray& boundary, const QString& model, const std::optional<QString>& language,
               const QString& audioPath);

    QString m_path;
};

} // namespace qm
