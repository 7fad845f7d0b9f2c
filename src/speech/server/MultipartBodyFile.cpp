// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/MultipartBodyFile.h"

#include "base/OpenedFileStamp.h"
#include "core/AppFolders.h"
#include "core/TemporaryItemPrefix.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/system/SpeechAudioFileError.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <system_error>

namespace qm {

namespace {

[[noreturn]] void fail(const QFile& file, const char* what)
{
    throw std::system_error(errno ? errno : EIO, std::generic_category(),
                            std::string(what) + ": " + file.errorString().toStdString());
}

void writeAll(QFile& body, const QByteArray& bytes)
{
    if (body.write(bytes) != bytes.size())
        fail(body, "cannot write the request body");
}

QByteArray textField(const QByteArray& boundary, const char* name, const QString& value)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value.toUtf8()
        + "\r\n";
}

// Copies `audio` into the body after what the body holds, a chunk of at most
// copyChunkBytes per read. Plain reads and writes through one buffer: the
// kernel's own file-to-file copy (copy_file_range, sendfile) is slower here
// on ext4 once the body holds the form's first lines (a 256 MiB recording
// took some 118 ms against 75, and the body's removal 27 ms against 13).
void copyByReading(QFile& audio, QFile& body)
{
    QByteArray chunk(MultipartBodyFile::copyChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = audio.read(chunk.data(), chunk.size());
        if (got < 0)
            fail(audio, "cannot read the audio file");
        if (got == 0)
            return;
        if (body.write(chunk.constData(), got) != got)
            fail(body, "cannot write the request body");
    }
}

// The audio file's size and modification time, to tell whether another
// program changed it while it was copied.
OpenedFileStamp stampOf(const QFile& audio)
{
    const std::optional<OpenedFileStamp> stamp = OpenedFileStamp::of(audio.handle());
    if (!stamp)
        fail(audio, "cannot read the audio file");
    return *stamp;
}

void copyAudio(const QString& audioPath, QFile& body)
{
    QFile audio(audioPath);
    if (!audio.open(QIODevice::ReadOnly))
        fail(audio, "cannot open the audio file");
    const OpenedFileStamp opened = stampOf(audio);
    copyByReading(audio, body);
    // A file cut or grown meanwhile is not sent as the whole recording.
    if (!(stampOf(audio) == opened))
        throw SpeechAudioFileError::changedWhileRead();
}

} // namespace

MultipartBodyFile::MultipartBodyFile(const QString& path, const QByteArray& boundary, const QString& model,
                                     const std::optional<QString>& language, const QString& audioPath)
{
    QFile body(path);
    if (path.isEmpty() || !body.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw MLXAudioClientError::invalidResponse();
    m_path = path;
    try {
        write(body, boundary, model, language, audioPath);
    } catch (...) {
        body.close();
        QFile::remove(m_path);
        throw;
    }
}

MultipartBodyFile::~MultipartBodyFile()
{
    QFile::remove(m_path);
}

// Written through the handle that created the file: reopening it to
// truncate would make ext4 start writing the whole body out to disk when it
// is closed (its guard for files replaced by truncation), and the removal
// after the exchange then waits for those writes; together several times
// what the copy itself costs.
void MultipartBodyFile::write(QFile& body, const QByteArray& boundary, const QString& model,
                              const std::optional<QString>& language, const QString& audioPath)
{
    // Text fields in ascending order of name.
    if (language)
        writeAll(body, textField(boundary, "language", *language));
    writeAll(body, textField(boundary, "model", model));
    writeAll(body, textField(boundary, "stream", u"false"_qs));
    writeAll(body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\""
                       + partFileName(audioPath).toUtf8() + "\"\r\nContent-Type: application/octet-stream\r\n\r\n");
    copyAudio(audioPath, body);
    writeAll(body, "\r\n--" + boundary + "--\r\n");
    if (!body.flush())
        fail(body, "cannot write the request body");
    body.close();
}

QByteArray MultipartBodyFile::newBoundary()
{
    return "Quillmarsh-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
}

QString MultipartBodyFile::newPath()
{
    return appTemporaryFilePath(TemporaryItemPrefix::speechServerUpload.toString(), u".multipart"_qs);
}

QString MultipartBodyFile::partFileName(const QString& audioPath)
{
    QString name = QFileInfo(audioPath).fileName();
    for (const QChar unsafe : {u'"', u'\r', u'\n'})
        name.replace(unsafe, u'_');
    return name;
}

} // namespace qm
