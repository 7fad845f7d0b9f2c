// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/MultipartBodyFile.h"

#include "core/AppFolders.h"
#include "speech/server/MLXAudioClientError.h"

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

void copyAudio(const QString& audioPath, QFile& body)
{
    QFile audio(audioPath);
    if (!audio.open(QIODevice::ReadOnly))
        fail(audio, "cannot open the audio file");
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

} // namespace

MultipartBodyFile::MultipartBodyFile(const QString& path, const QByteArray& boundary, const QString& model,
                                     const std::optional<QString>& language, const QString& audioPath)
{
    QFile created(path);
    if (path.isEmpty() || !created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw MLXAudioClientError::invalidResponse();
    created.close();
    m_path = path;
    try {
        write(boundary, model, language, audioPath);
    } catch (...) {
        QFile::remove(m_path);
        throw;
    }
}

MultipartBodyFile::~MultipartBodyFile()
{
    QFile::remove(m_path);
}

void MultipartBodyFile::write(const QByteArray& boundary, const QString& model, const std::optional<QString>& language,
                              const QString& audioPath)
{
    QFile body(m_path);
    if (!body.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(body, "cannot open the request body");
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
