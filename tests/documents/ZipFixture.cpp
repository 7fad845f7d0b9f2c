// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ZipFixture.h"

#include "documents/repack/ZipWriter.h"

#include <bzlib.h>
#include <zlib.h>

#include <stdexcept>

namespace qm::test {

namespace {

void put16(QByteArray& out, quint64 value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& out, quint64 value)
{
    put16(out, value & 0xFFFF);
    put16(out, (value >> 16) & 0xFFFF);
}

void put64(QByteArray& out, quint64 value)
{
    put32(out, value & 0xFFFFFFFF);
    put32(out, value >> 32);
}

quint32 crcOf(const QByteArray& bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

QByteArray payloadOf(const ZipFixtureEntry& entry)
{
    if (entry.payload)
        return *entry.payload;
    if (entry.method == 8)
        return rawDeflate(entry.content);
    if (entry.method == 12)
        return bzip2(entry.content);
    return entry.content;
}

// The end of the central directory, after the zip64 end record and its
// locator when `zip64`, with the archive's comment.
void appendEndRecords(QByteArray& archive, quint64 count, quint64 directorySize, quint64 directoryOffset, bool zip64,
                      const QByteArray& comment)
{
    if (zip64) {
        const quint64 record = quint64(archive.size());
        put32(archive, 0x06064b50);
        put64(archive, 44);
        put16(archive, 45);
        put16(archive, 45);
        put32(archive, 0);
        put32(archive, 0);
        put64(archive, count);
        put64(archive, count);
        put64(archive, directorySize);
        put64(archive, directoryOffset);
        put32(archive, 0x07064b50);
        put32(archive, 0);
        put64(archive, record);
        put32(archive, 1);
    }
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, zip64 ? 0xFFFF : count);
    put16(archive, zip64 ? 0xFFFF : count);
    put32(archive, zip64 ? 0xFFFFFFFF : directorySize);
    put32(archive, zip64 ? 0xFFFFFFFF : directoryOffset);
    put16(archive, comment.size());
    archive.append(comment);
}

} // namespace

QByteArray rawDeflate(const QByteArray& bytes)
{
    return DocumentRepacker::rawDeflate(bytes);
}

QByteArray bzip2(const QByteArray& bytes)
{
    QByteArray out(bytes.size() + bytes.size() / 100 + 600, '\0');
    unsigned int length = unsigned(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(bytes.constData()), unsigned(bytes.size()), 9,
                                 0, 0)
        != BZ_OK)
        throw std::runtime_error("bzip2");
    out.resize(qsizetype(length));
    return out;
}

QByteArray unicodePathField(const QByteArray& rawName, const QByteArray& name, bool matchingCrc)
{
    QByteArray field;
    put16(field, 0x7075);
    put16(field, 5 + name.size());
    field.append(char(1));
    put32(field, crcOf(rawName) ^ (matchingCrc ? 0 : 1));
    field.append(name);
    return field;
}

QByteArray ZipFixture::build() const
{
    QByteArray archive = leading;
    QByteArray directory;
    for (const ZipFixtureEntry& entry : entries) {
        const QByteArray payload = payloadOf(entry);
        const quint32 crc = entry.declaredCrc.value_or(crcOf(entry.content));
        const quint64 expanded = entry.declaredExpandedSize.value_or(quint64(entry.content.size()));
        const quint64 compressed = entry.declaredCompressedSize.value_or(quint64(payload.size()));
        const quint64 offset = quint64(archive.size());
        const quint16 version = entry.zip64 ? 45 : 20;
        const QByteArray localName = entry.localName.value_or(entry.name);

        QByteArray local;
        put32(local, 0x04034b50);
        put16(local, version);
        put16(local, entry.flags);
        put16(local, entry.method);
        put32(local, 0); // time and date
        put32(local, entry.dataDescriptor ? 0 : crc);
        put32(local, entry.dataDescriptor ? 0 : (entry.zip64 ? 0xFFFFFFFF : compressed));
        put32(local, entry.dataDescriptor ? 0 : (entry.zip64 ? 0xFFFFFFFF : expanded));
        put16(local, localName.size());
        put16(local, 0);
        local.append(localName);
        archive.append(local).append(payload);
        if (entry.dataDescriptor) {
            put32(archive, 0x08074b50);
            put32(archive, crc);
            put32(archive, compressed);
            put32(archive, expanded);
        }

        QByteArray extra = entry.centralExtra;
        if (entry.zip64) {
            put16(extra, 0x0001);
            put16(extra, 24);
            put64(extra, expanded);
            put64(extra, compressed);
            put64(extra, offset);
        }
        put32(directory, 0x02014b50);
        put16(directory, quint16(entry.host) << 8 | version);
        put16(directory, version);
        put16(directory, entry.flags);
        put16(directory, entry.method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, entry.zip64 ? 0xFFFFFFFF : compressed);
        put32(directory, entry.zip64 ? 0xFFFFFFFF : expanded);
        put16(directory, entry.name.size());
        put16(directory, extra.size());
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, entry.externalAttributes);
        put32(directory, entry.zip64 ? 0xFFFFFFFF : offset);
        directory.append(entry.name).append(extra);
    }
    const quint64 directoryOffset = quint64(archive.size());
    archive.append(directory);
    appendEndRecords(archive, quint64(entries.size()), quint64(directory.size()), directoryOffset, zip64End,
                     comment);
    archive.append(trailing);
    return archive;
}

} // namespace qm::test
