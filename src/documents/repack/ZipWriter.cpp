// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/ZipWriter.h"

#include "base/AtomicFile.h"
#include "documents/repack/RepackError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <stdexcept>

namespace qm::DocumentRepacker {

namespace {

void put16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

constexpr quint16 utf8Names = 0x0800;
constexpr quint32 zip32Limit = 0xFFFFFFFE;

} // namespace

QByteArray rawDeflate(const QByteArray& bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error::repackFailed(QStringLiteral("could not initialize ZIP compression"));
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw Error::repackFailed(QStringLiteral("ZIP compression failed"));
    return out;
}

QByteArray zipArchiveBytes(const QList<ZipWriterEntry>& entries)
{
    if (entries.size() >= 0xFFFF)
        throw Error::repackFailed(QStringLiteral("too many files to pack"));
    QByteArray archive;
    QByteArray directory;
    for (const ZipWriterEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        const QByteArray payload = entry.stored ? entry.content : rawDeflate(entry.content);
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.content.constData()),
                                          uInt(entry.content.size())));
        const quint16 method = entry.stored ? 0 : 8;
        if (quint64(archive.size()) + quint64(payload.size()) > zip32Limit
            || quint64(entry.content.size()) > zip32Limit)
            throw Error::repackFailed(QStringLiteral("book is too large to pack"));
        const quint32 offset = quint32(archive.size());
        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, utf8Names);
        put16(archive, method);
        put32(archive, 0x00210000); // 1980-01-01 00:00, a fixed stamp
        put32(archive, crc);
        put32(archive, quint32(payload.size()));
        put32(archive, quint32(entry.content.size()));
        put16(archive, quint32(name.size()));
        put16(archive, 0);
        archive.append(name).append(payload);

        put32(directory, 0x02014b50);
        put16(directory, 3 << 8 | 20); // made on Unix
        put16(directory, 20);
        put16(directory, utf8Names);
        put16(directory, method);
        put32(directory, 0x00210000);
        put32(directory, crc);
        put32(directory, quint32(payload.size()));
        put32(directory, quint32(entry.content.size()));
        put16(directory, quint32(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0100644u << 16); // a regular file
        put32(directory, offset);
        directory.append(name);
    }
    const quint32 directoryOffset = quint32(archive.size());
    archive.append(directory);
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, quint32(entries.size()));
    put16(archive, quint32(entries.size()));
    put32(archive, quint32(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

void writeZipArchive(const QList<ZipWriterEntry>& entries, const QString& output)
{
    const QByteArray bytes = zipArchiveBytes(entries);
    try {
        writeUserFileAtomically(output, bytes);
    } catch (const std::exception& failure) {
        throw Error::repackFailed(QStringLiteral("could not replace existing output ") + QFileInfo(output).fileName()
                                  + QStringLiteral(" (is it open in a reader?): ") + QString::fromUtf8(failure.what()));
    }
}

void zipEPUB(const QString& folder, const QString& output)
{
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString mimetypePath = root + QStringLiteral("/mimetype");
    const QFileInfo mimetypeInfo(mimetypePath);
    if (!mimetypeInfo.exists() && !mimetypeInfo.isSymLink())
        writeFileAtomically(mimetypePath, "application/epub+zip", 0644);
    QList<ZipWriterEntry> entries;
    QStringList files;
    // Hidden files belong to the book too; a temporary file of an interrupted
    // chapter write does not.
    QDirIterator walk(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        if (!QFileInfo(file).isSymLink() && !isAtomicWriteTemporaryName(walk.fileName()))
            files.append(file);
    }
    std::sort(files.begin(), files.end());
    auto read = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error::repackFailed(QStringLiteral("could not read ") + path + QStringLiteral(": ")
                                      + file.errorString());
        return file.readAll();
    };
    if (!QFileInfo(mimetypePath).isSymLink() && QFileInfo(mimetypePath).isFile())
        entries.append({QStringLiteral("mimetype"), read(mimetypePath), true});
    for (const QString& file : files) {
        const QString name = file.mid(root.size() + 1);
        if (name != u"mimetype")
            entries.append({name, read(file), false});
    }
    writeZipArchive(entries, output);
}

} // namespace qm::DocumentRepacker
