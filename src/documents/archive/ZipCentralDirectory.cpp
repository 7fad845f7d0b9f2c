// SPDX-License-Identifier: GPL-3.0-or-later
// Indexing a ZIP archive: the end record, the optional ZIP64 records and every
// central entry with its local header, checked in a fixed order so that each
// refusal names its first cause.
#include "documents/archive/ZipArchive.h"

#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <cstring>
#include <memory>

namespace qm::DocumentArchiveExtractor {

using DocumentExtractor::Error;

namespace {

constexpr quint64 signedLimit = quint64(1) << 63;

// Little-endian fields with every read checked against the archive's bytes.
class ArchiveBytes {
public:
    explicit ArchiveBytes(QByteArrayView bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.data())), m_size(quint64(bytes.size()))
    {
    }

    quint64 size() const { return m_size; }
    quint64 u8(qint64 at) const { return field(at, 1)[0]; }
    quint64 u16(qint64 at) const
    {
        const uchar* p = field(at, 2);
        return quint64(p[0]) | quint64(p[1]) << 8;
    }
    quint64 u32(qint64 at) const
    {
        const uchar* p = field(at, 4);
        return quint64(p[0]) | quint64(p[1]) << 8 | quint64(p[2]) << 16 | quint64(p[3]) << 24;
    }
    quint64 u64(qint64 at) const { return u32(at) | u32(at + 4) << 32; }
    bool signatureAt(qint64 at, quint32 signature) const { return u32(at) == signature; }
    QByteArrayView view(qint64 at, quint64 length) const
    {
        return QByteArrayView(reinterpret_cast<const char*>(field(at, length)), qsizetype(length));
    }

private:
    const uchar* field(qint64 at, quint64 length) const
    {
        if (at < 0 || quint64(at) > m_size || length > m_size - quint64(at))
            throw Error::corrupt(QStringLiteral("truncated ZIP directory"));
        return m_data + at;
    }

    const uchar* m_data;
    quint64 m_size;
};

constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 zip64LocatorSignature = 0x07064b50;
constexpr quint32 zip64EndSignature = 0x06064b50;
constexpr quint32 centralSignature = 0x02014b50;
constexpr quint32 localSignature = 0x04034b50;
constexpr quint32 directorySignatureRecord = 0x05054b50;

struct DirectoryLocation {
    quint64 count = 0;
    quint64 size = 0;
    quint64 offset = 0;
    quint64 limit = 0; // the directory must end at or before this offset
};

qint64 findEndRecord(const ArchiveBytes& bytes)
{
    const qint64 n = qint64(bytes.size());
    if (n < 22)
        throw Error::corrupt(QStringLiteral("truncated ZIP footer"));
    const qint64 lowest = std::max<qint64>(n - 65'557, 0);
    for (qint64 p = n - 22; p >= lowest; --p) {
        if (bytes.signatureAt(p, endSignature) && p + 22 + qint64(bytes.u16(p + 20)) == n)
            return p;
    }
    throw Error::corrupt(QStringLiteral("ZIP footer is missing"));
}

DirectoryLocation readZip64Location(const ArchiveBytes& bytes, qint64 p)
{
    const qint64 q = p - 20;
    if (q < 0 || !bytes.signatureAt(q, zip64LocatorSignature) || bytes.u32(q + 4) != 0 || bytes.u32(q + 16) != 1)
        throw Error::corrupt(QStringLiteral("invalid or split ZIP64 archive"));
    const quint64 r = bytes.u64(q + 8);
    if (r >= signedLimit)
        throw Error::tooLarge(QStringLiteral("archive offset exceeds supported size"));
    if (p < 76 || r > quint64(p - 76) || !bytes.signatureAt(qint64(r), zip64EndSignature))
        throw Error::corrupt(QStringLiteral("invalid ZIP64 footer"));
    const qint64 record = qint64(r);
    const quint64 s = bytes.u64(record + 4);
    const bool endsAtLocator = s >= 44 && s <= quint64(q) && quint64(record) + 12 + s == quint64(q);
    if (!endsAtLocator || bytes.u32(record + 16) != 0 || bytes.u32(record + 20) != 0
        || bytes.u64(record + 24) != bytes.u64(record + 32))
        throw Error::corrupt(QStringLiteral("invalid or split ZIP64 directory"));
    return {bytes.u64(record + 32), bytes.u64(record + 40), bytes.u64(record + 48), r};
}

DirectoryLocation locateDirectory(const ArchiveBytes& bytes)
{
    const qint64 p = findEndRecord(bytes);
    if (bytes.u16(p + 4) != 0 || bytes.u16(p + 6) != 0)
        throw Error::corrupt(QStringLiteral("split ZIP archives are not supported"));
    DirectoryLocation location{bytes.u16(p + 10), bytes.u32(p + 12), bytes.u32(p + 16), quint64(p)};
    if (location.count != 0xFFFF && location.size != 0xFFFFFFFF && location.offset != 0xFFFFFFFF) {
        if (bytes.u16(p + 8) != location.count)
            throw Error::corrupt(QStringLiteral("inconsistent ZIP entry count"));
    } else {
        location = readZip64Location(bytes, p);
    }
    if (location.count == 0)
        throw Error::corrupt(QStringLiteral("archive contains no readable entries"));
    if (location.count > quint64(maximumEntryCount))
        throw Error::tooLarge(QStringLiteral("archive contains more than %1 entries").arg(maximumEntryCount));
    if (location.offset >= signedLimit || location.size >= signedLimit)
        throw Error::tooLarge(QStringLiteral("archive offset exceeds supported size"));
    if (location.size > location.limit || location.offset > location.limit - location.size)
        throw Error::corrupt(QStringLiteral("ZIP directory points outside the archive"));
    return location;
}

bool decodesAsUtf8(QByteArrayView raw, QString& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    text = decoder.decode(raw);
    return !decoder.hasError();
}

// The central values an entry may carry in a ZIP64 extra field.
struct EntryFields {
    quint64 flags = 0;
    quint64 method = 0;
    quint64 crc = 0;
    quint64 compressedSize = 0;
    quint64 expandedSize = 0;
    quint64 diskStart = 0;
    quint64 localOffset = 0;
    QString unicodeName; // from an Info-ZIP Unicode path field, if any
    bool hasUnicodeName = false;
};

void readZip64Extra(const ArchiveBytes& bytes, qint64 data, quint64 length, EntryFields& fields)
{
    quint64 used = 0;
    auto take = [&](quint64 width) {
        if (width > length - used)
            throw Error::corrupt(QStringLiteral("incomplete ZIP64 sizes"));
        const quint64 value = width == 8 ? bytes.u64(data + qint64(used)) : bytes.u32(data + qint64(used));
        used += width;
        return value;
    };
    if (fields.expandedSize == 0xFFFFFFFF)
        fields.expandedSize = take(8);
    if (fields.compressedSize == 0xFFFFFFFF)
        fields.compressedSize = take(8);
    if (fields.localOffset == 0xFFFFFFFF)
        fields.localOffset = take(8);
    if (fields.diskStart == 0xFFFF)
        fields.diskStart = take(4);
}

void readUnicodePathExtra(const ArchiveBytes& bytes, qint64 data, quint64 length, QByteArrayView rawName,
                          EntryFields& fields)
{
    if (length <= 4 || bytes.u8(data) != 1 || bytes.u32(data + 1) != checksum(rawName))
        return;
    QString name;
    if (!decodesAsUtf8(bytes.view(data + 5, length - 5), name))
        throw Error::corrupt(QStringLiteral("invalid Unicode ZIP entry name"));
    if (fields.hasUnicodeName && fields.unicodeName != name)
        throw Error::corrupt(QStringLiteral("conflicting Unicode ZIP entry names"));
    fields.unicodeName = name;
    fields.hasUnicodeName = true;
}

void readExtraFields(const ArchiveBytes& bytes, qint64 start, quint64 length, QByteArrayView rawName,
                     EntryFields& fields)
{
    bool sawZip64 = false;
    quint64 at = 0;
    while (at < length) {
        if (length - at < 4)
            throw Error::corrupt(QStringLiteral("truncated ZIP extra field"));
        const quint64 id = bytes.u16(start + qint64(at));
        const quint64 size = bytes.u16(start + qint64(at) + 2);
        if (size > length - at - 4)
            throw Error::corrupt(QStringLiteral("invalid ZIP extra field size"));
        const qint64 data = start + qint64(at) + 4;
        if (id == 0x7075) {
            readUnicodePathExtra(bytes, data, size, rawName, fields);
        } else if (id == 0x0001) {
            if (sawZip64)
                throw Error::corrupt(QStringLiteral("duplicate ZIP64 metadata"));
            sawZip64 = true;
            readZip64Extra(bytes, data, size, fields);
        }
        at += 4 + size;
    }
}

// Hosts whose unzip tools make links and special files from the Unix type bits:
// Unix, OS X, and the Amiga, VMS, BeOS and Atheos hosts they treat alike.
bool hostCarriesFileType(quint64 host)
{
    return host == 3 || host == 19 || host == 2 || host == 5 || host == 16 || host == 30;
}

void checkFileType(quint64 host, quint64 externalAttributes, const QString& name)
{
    if (!hostCarriesFileType(host))
        return;
    const quint64 type = (externalAttributes >> 16) & 0xF000;
    if (type == 0 || type == 0x4000 || type == 0x8000)
        return;
    if (type == 0xA000)
        throw Error::unsafeArchive(QStringLiteral("symbolic link entry: ") + name);
    throw Error::unsafeArchive(QStringLiteral("special file entry: ") + name);
}

constexpr quint64 encryptionFlags = 0x0001 | 0x0040 | 0x2000;

Error passwordProtectedEntries(const QString& fileName)
{
    return Error::passwordProtected(fileName + QStringLiteral(" contains password-protected archive entries"));
}

// Checks the local header against the central entry; returns the payload offset.
quint64 checkLocalHeader(const ArchiveBytes& bytes, const EntryFields& fields, QByteArrayView rawName,
                         quint64 directoryOffset, const QString& name, const QString& fileName)
{
    if (directoryOffset < 30 || fields.localOffset > directoryOffset - 30
        || !bytes.signatureAt(qint64(fields.localOffset), localSignature))
        throw Error::corrupt(QStringLiteral("invalid ZIP local entry: ") + name);
    const qint64 local = qint64(fields.localOffset);
    const quint64 localFlags = bytes.u16(local + 6);
    if (localFlags & 0x2041)
        throw passwordProtectedEntries(fileName);
    const quint64 nameLength = bytes.u16(local + 26);
    const quint64 extraLength = bytes.u16(local + 28);
    const quint64 payload = fields.localOffset + 30 + nameLength + extraLength;
    const bool consistent = payload <= directoryOffset && fields.compressedSize <= directoryOffset - payload
                            && nameLength == quint64(rawName.size())
                            && bytes.view(local + 30, nameLength) == rawName
                            && bytes.u16(local + 8) == fields.method && localFlags == fields.flags;
    if (!consistent)
        throw Error::corrupt(QStringLiteral("inconsistent ZIP local entry: ") + name);
    return payload;
}

QString chooseName(QByteArrayView rawName, const EntryFields& fields)
{
    if (fields.flags & 0x0800) {
        QString name;
        if (!decodesAsUtf8(rawName, name))
            throw Error::corrupt(QStringLiteral("invalid UTF-8 ZIP entry name"));
        return name;
    }
    return fields.hasUnicodeName ? fields.unicodeName : decodeEntryName(rawName);
}

void addChecked(qint64& total, quint64 value)
{
    if (value >= signedLimit || __builtin_add_overflow(total, qint64(value), &total))
        throw Error::tooLarge(QStringLiteral("archive size overflow"));
}

} // namespace

QString decodeEntryName(QByteArrayView raw)
{
    QString text;
    if (decodesAsUtf8(raw, text))
        return text;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("ibm-437", &status), &ucnv_close);
    if (U_SUCCESS(status))
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_SUCCESS(status)) {
        text.resize(raw.size() * 2 + 1);
        const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                                             int32_t(text.size()), raw.data(), int32_t(raw.size()), &status);
        if (U_SUCCESS(status)) {
            text.resize(length);
            return text;
        }
    }
    throw Error::corrupt(QStringLiteral("unreadable ZIP entry name"));
}

void validateArchivePath(const QString& name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    const bool unsafe = name.isEmpty() || name.contains(QChar(u'\0')) || name.contains(u'\\')
                        || name.startsWith(u'/') || drive.match(name).hasMatch()
                        || name.split(u'/').contains(QStringLiteral(".."));
    if (unsafe)
        throw Error::unsafeArchive(QStringLiteral("unsafe archive path: ") + name);
}

ArchiveIndex readCentralDirectory(QByteArrayView archive, const QString& fileName, std::stop_token token)
{
    const ArchiveBytes bytes(archive);
    const DirectoryLocation location = locateDirectory(bytes);
    const quint64 end = location.offset + location.size;
    ArchiveIndex index;
    QSet<QString> seen;
    quint64 c = location.offset;
    for (quint64 entry = 0; entry < location.count; ++entry) {
        throwIfCancelled(token);
        if (end < 46 || c > end - 46 || !bytes.signatureAt(qint64(c), centralSignature))
            throw Error::corrupt(QStringLiteral("invalid ZIP central directory entry"));
        const qint64 at = qint64(c);
        const quint64 host = bytes.u8(at + 5);
        EntryFields fields;
        fields.flags = bytes.u16(at + 8);
        fields.method = bytes.u16(at + 10);
        fields.crc = bytes.u32(at + 16);
        fields.compressedSize = bytes.u32(at + 20);
        fields.expandedSize = bytes.u32(at + 24);
        const quint64 nameLength = bytes.u16(at + 28);
        const quint64 extraLength = bytes.u16(at + 30);
        const quint64 commentLength = bytes.u16(at + 32);
        fields.diskStart = bytes.u16(at + 34);
        const quint64 externalAttributes = bytes.u32(at + 38);
        fields.localOffset = bytes.u32(at + 42);
        const quint64 recordLength = 46 + nameLength + extraLength + commentLength;
        if (nameLength == 0 || recordLength > end - c)
            throw Error::corrupt(QStringLiteral("truncated ZIP entry name or metadata"));
        const QByteArrayView rawName = bytes.view(at + 46, nameLength);
        readExtraFields(bytes, at + 46 + qint64(nameLength), extraLength, rawName, fields);
        if (fields.diskStart != 0)
            throw Error::corrupt(QStringLiteral("split ZIP archives are not supported"));
        if ((fields.flags & encryptionFlags) || fields.method == 99)
            throw passwordProtectedEntries(fileName);
        const QString name = chooseName(rawName, fields);
        validateArchivePath(decodeEntryName(rawName));
        validateArchivePath(name);
        const QString key = name.normalized(QString::NormalizationForm_C);
        if (seen.contains(key))
            throw Error::unsafeArchive(QStringLiteral("duplicate entry: ") + name);
        seen.insert(key);
        checkFileType(host, externalAttributes, name);
        if (fields.expandedSize > quint64(maximumEntryBytes) || fields.compressedSize > bytes.size())
            throw Error::tooLarge(QStringLiteral("archive entry exceeds supported size: ") + name);
        if (fields.localOffset >= signedLimit)
            throw Error::tooLarge(QStringLiteral("archive offset exceeds supported size"));
        const quint64 payload = checkLocalHeader(bytes, fields, rawName, location.offset, name, fileName);
        addChecked(index.expandedTotal, fields.expandedSize);
        addChecked(index.compressedTotal, fields.compressedSize);
        index.entryNames.append(name);
        index.members.insert(key, ArchiveMember{qint64(payload), qint64(fields.compressedSize),
                                                qint64(fields.expandedSize), int(fields.method),
                                                quint32(fields.crc)});
        c += recordLength;
    }
    if (end - c > 5 && bytes.signatureAt(qint64(c), directorySignatureRecord))
        c += 6 + bytes.u16(qint64(c) + 4);
    if (c != end)
        throw Error::corrupt(QStringLiteral("unexpected ZIP directory data"));
    if (index.expandedTotal > maximumExpandedTotal)
        throw Error::tooLarge(QStringLiteral("expanded archive exceeds 512 MB"));
    if (index.expandedTotal >= 1
        && (index.compressedTotal == 0 || index.expandedTotal / index.compressedTotal > maximumCompressionRatio))
        throw Error::unsafeArchive(QStringLiteral("suspicious compression ratio (possible ZIP bomb)"));
    return index;
}

ArchiveIndex openArchive(const QString& path, std::stop_token token)
{
    throwIfCancelled(token);
    const QString fileName = QFileInfo(path).fileName();
    QString failure;
    const std::unique_ptr<QFile> opened = openRegularFile(path, FinalLink::follow, &failure);
    if (!opened)
        throw Error::readFailed(failure);
    QFile& file = *opened;
    const QByteArray head = file.read(8);
    if (file.error() != QFileDevice::NoError)
        throw Error::readFailed(file.errorString());
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        throw Error::passwordProtected(fileName + QStringLiteral(" is an encrypted or legacy OLE container"));
    const QByteArray start = head.left(4);
    if (start.size() < 4
        || (start != QByteArray::fromHex("504B0304") && start != QByteArray::fromHex("504B0506")
            && start != QByteArray::fromHex("504B0708")))
        throw Error::corrupt(fileName + QStringLiteral(" is not a valid ZIP-based document"));
    const qint64 size = file.size();
    if (size > maximumArchiveBytes)
        throw Error::tooLarge(QStringLiteral("archive exceeds 512 MB"));
    const uchar* mapped = file.map(0, size);
    if (!mapped)
        throw Error::readFailed(file.errorString());
    ArchiveIndex index =
        readCentralDirectory(QByteArrayView(reinterpret_cast<const char*>(mapped), size), fileName, token);
    file.unmap(const_cast<uchar*>(mapped));
    return index;
}

} // namespace qm::DocumentArchiveExtractor
