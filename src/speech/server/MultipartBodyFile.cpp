// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/MultipartBodyFile.h"

#include "base/OpenedFileStamp.h"
#include "core/AppFolders.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/system/SpeechAudioFileError.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstddef>
#include <system_error>

#include <unistd.h>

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

// Copies what is left of `audio` through user space, a chunk per read.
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

// Whether copy_file_range refused the pair of files rather than failed on
// them: another file system, a kind of file it cannot copy, an old kernel.
bool kernelCopyRefused(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF
        || error == EPERM;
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

// Copies the audio into the body after what the body holds, in chunks of at
// most copyChunkBytes. The kernel copies the pages itself where it can, which
// saves a copy into user space and back for every byte of a long recording;
// where it refuses the files, the chunks go through a buffer instead.
void copyAudio(const QString& audioPath, QFile& body)
{
    QFile audio(audioPath);
    if (!audio.open(QIODevice::ReadOnly))
        fail(audio, "cannot open the audio file");
    const OpenedFileStamp opened = stampOf(audio);
    if (!body.flush())
        fail(body, "cannot write the request body");
    const qint64 start = body.pos();
    qint64 copied = 0;
    for (;;) {
        const ssize_t got = ::copy_file_range(audio.handle(), nullptr, body.handle(), nullptr,
                                              std::size_t(MultipartBodyFile::copyChunkBytes), 0);
        if (got > 0) {
            copied += got;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && !kernelCopyRefused(errno))
            throw std::system_error(errno, std::generic_category(), "cannot copy the audio into the request body");
        break;
    }
    // The kernel moved both descriptors on; the files' own positions follow.
    if (copied > 0 && (!audio.seek(copied) || !body.seek(start + copied)))
        fail(body, "cannot write the request body");
    // A file that reports no size (some of /proc) is copied as 0 bytes.
    if (copied == 0 || audio.pos() < audio.size())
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
    return appTemporaryFilePath(u"quillmarsh-mlx-audio-"_qs, u".multipart"_qs);
}

QString MultipartBodyFile::partFileName(const QString& audioPath)
{
    QString name = QFileInfo(audioPath).fileName();
    for (const QChar unsafe : {u'"', u'\r', u'\n'})
        name.replace(unsafe, u'_');
    return name;
}

} // namespace qm
