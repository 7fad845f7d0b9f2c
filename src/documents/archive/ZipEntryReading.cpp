// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one entry of an indexed archive: stored and deflated entries from the
// archive file itself, every other method through the archive tool, and on
// every route the bytes held to the declared size and CRC-32.
#include "documents/archive/ZipArchive.h"

#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "documents/DocumentExtractorError.h"
#include "documents/convert/ToolRun.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace qm::DocumentArchiveExtractor {

using DocumentExtractor::Error;

namespace {

// Large enough that zlib's per-call bookkeeping (it copies the tail of each
// call's output into its history window) stays small, small enough that the
// window's CRC-32 is taken while its bytes are still in the cache.
constexpr qsizetype inflateWindowBytes = 1'048'576;
// Output this large is laid out in huge pages where the kernel allows it: a
// 100 MiB entry otherwise costs some 25,600 page faults on first touch.
constexpr qsizetype hugePageOutputBytes = 8 * 1'048'576;

const QString tooLargeEntry = QStringLiteral("archive entry exceeds its declared size or import limit");

// The zlib stream, ended on every way out.
class RawInflater {
public:
    RawInflater()
    {
        if (inflateInit2(&m_stream, -15) != Z_OK)
            throw Error::extractionFailed(QStringLiteral("could not initialize ZIP decompression"));
    }
    ~RawInflater() { inflateEnd(&m_stream); }
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
};

// The tool reads the archive we opened (see toolInputPath).
QByteArray readThroughTool(const QString& name, const QString& path, const ArchiveMember& member,
                           std::stop_token token)
{
    QString failure;
    const std::unique_ptr<QFile> archive = openRegularFile(path, FinalLink::follow, &failure);
    if (!archive)
        throw Error::readFailed(failure);
    const ArchiveToolResult result = runArchiveTool(
        QStringLiteral("/usr/bin/unzip"),
        {QStringLiteral("-p"), DocumentExtractor::toolInputPath, archiveToolPattern(name)}, member.expandedSize, token,
        archive->handle());
    if (result.exitStatus != 0)
        throw archiveToolError(result.standardError, result.exitStatus, shownPath(QFileInfo(path).fileName()));
    return result.standardOutput;
}

QByteArray inflateChecked(QByteArrayView compressed, qint64 expectedSize, std::stop_token token, uLong& crc);

// The entry's bytes from the archive file; `crc` is set when inflating took it
// on the way.
QByteArray readFromArchiveFile(const QString& name, const QString& path, const ArchiveMember& member,
                               std::stop_token token, std::optional<quint32>& crc)
{
    QString failure;
    const std::unique_ptr<QFile> opened = openRegularFile(path, FinalLink::follow, &failure);
    if (!opened)
        throw Error::readFailed(failure);
    QFile& file = *opened;
    const qint64 size = file.size();
    if (member.payloadOffset < 0 || member.compressedSize < 0 || member.payloadOffset > size
        || member.compressedSize > size - member.payloadOffset)
        throw Error::corrupt(QStringLiteral("archive changed or was truncated: ") + name);
    if (member.method == 0 && member.compressedSize != member.expandedSize)
        throw Error::corrupt(QStringLiteral("stored ZIP entry has inconsistent sizes: ") + name);
    if (member.compressedSize == 0 && member.method == 0)
        return {};
    // Only the entry's own stored bytes are mapped.
    const uchar* mapped = member.compressedSize > 0 ? file.map(member.payloadOffset, member.compressedSize) : nullptr;
    if (member.compressedSize > 0 && !mapped)
        throw Error::readFailed(file.errorString());
    const QByteArrayView stored(reinterpret_cast<const char*>(mapped), qsizetype(member.compressedSize));
    QByteArray bytes;
    try {
        if (member.method == 8) {
            uLong inflatedCrc = 0;
            bytes = inflateChecked(stored, member.expandedSize, token, inflatedCrc);
            crc = quint32(inflatedCrc);
        } else {
            bytes = stored.toByteArray();
        }
    } catch (...) {
        if (mapped)
            file.unmap(const_cast<uchar*>(mapped));
        throw;
    }
    if (mapped)
        file.unmap(const_cast<uchar*>(mapped));
    return bytes;
}

} // namespace

quint32 checksum(QByteArrayView bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    qsizetype left = bytes.size();
    while (left > 0) {
        const uInt step = uInt(std::min<qsizetype>(left, 1 << 30));
        crc = crc32(crc, data, step);
        data += step;
        left -= step;
    }
    return quint32(crc);
}

namespace {

// Deflate never expands data by more than this ratio (a run of one byte in
// full-length matches), so no stream can produce more than this many bytes
// per stored byte; a reservation beyond it would only trust a lying header.
constexpr qint64 deflateExpansionLimit = 1032;

// A hint only: the pages become resident as the stream fills them either way.
void adviseHugePages(QByteArray& output)
{
    if (output.capacity() < hugePageOutputBytes)
        return;
    const auto pageSize = quintptr(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<quintptr>(output.data());
    const quintptr first = (begin + pageSize - 1) & ~(pageSize - 1);
    const quintptr last = (begin + quintptr(output.capacity())) & ~(pageSize - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Inflates into one buffer reserved for the declared size (only the pages
// the stream fills become resident), in windows small enough that each
// window's CRC-32 is taken while its bytes are still in the cache.
QByteArray inflateChecked(QByteArrayView compressed, qint64 expectedSize, std::stop_token token, uLong& crc)
{
    RawInflater inflater;
    z_stream& stream = inflater.stream();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    QByteArray output;
    output.reserve(qsizetype(std::clamp<qint64>(expectedSize, 0, qint64(compressed.size()) * deflateExpansionLimit) + 1));
    adviseHugePages(output);
    crc = crc32(0L, Z_NULL, 0);
    throwIfCancelled(token);
    for (;;) {
        // A window never reaches more than one byte past the declared size,
        // which is enough to tell a stream that runs long.
        const qsizetype start = output.size();
        const qsizetype window = qsizetype(std::min<qint64>(inflateWindowBytes, expectedSize - start + 1));
        output.resize(start + window);
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + start);
        stream.avail_out = uInt(window);
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = window - qsizetype(stream.avail_out);
        output.resize(start + produced);
        if (status != Z_OK && status != Z_STREAM_END)
            throw Error::corrupt(QStringLiteral("invalid or incomplete ZIP compressed stream"));
        if (produced > expectedSize - start)
            throw Error::tooLarge(tooLargeEntry);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(output.constData() + start), uInt(produced));
        if (status == Z_STREAM_END) {
            if (stream.avail_in == 0 && output.size() == expectedSize)
                return output;
            throw Error::corrupt(QStringLiteral("ZIP compressed stream has inconsistent sizes"));
        }
        if (produced == 0 && stream.avail_in == 0)
            throw Error::corrupt(QStringLiteral("invalid or incomplete ZIP compressed stream"));
        throwIfCancelled(token);
    }
}

} // namespace

QByteArray inflateEntry(QByteArrayView compressed, qint64 expectedSize, std::stop_token token)
{
    uLong crc = 0;
    return inflateChecked(compressed, expectedSize, token, crc);
}

QByteArray extractEntry(const QString& name, const QString& path, const ArchiveIndex& index, std::stop_token token)
{
    throwIfCancelled(token);
    validateArchivePath(name);
    const ArchiveMember* member = index.member(name);
    if (!member)
        throw Error::corrupt(QStringLiteral("archive is missing ") + name);
    std::optional<quint32> crc;
    const QByteArray bytes = member->method == 0 || member->method == 8
                                 ? readFromArchiveFile(name, path, *member, token, crc)
                                 : readThroughTool(name, path, *member, token);
    if (bytes.size() != member->expandedSize || (crc ? *crc : checksum(bytes)) != member->checksum)
        throw Error::corrupt(QStringLiteral("archive entry failed size or checksum validation: ") + name);
    throwIfCancelled(token);
    return bytes;
}

QString archiveToolPattern(const QString& name)
{
    QString pattern;
    pattern.reserve(name.size() + 4);
    for (const QChar c : name) {
        if (c == u'[' || c == u']' || c == u'*' || c == u'?')
            pattern += u'\\';
        pattern += c;
    }
    if (pattern.startsWith(u'-'))
        pattern.prepend(u'\\');
    return pattern;
}

ArchiveToolResult runArchiveTool(const QString& executable, const QStringList& arguments, qint64 outputLimit,
                                 std::stop_token token, int standardInput)
{
    // The tool has no deadline: it ends at the end of its output, at the byte
    // limit or when the caller stops it.
    DocumentExtractor::CappedToolRun run;
    try {
        run = DocumentExtractor::runCapped(executable, arguments, std::chrono::hours(24 * 365), outputLimit, token,
                                           standardInput);
    } catch (const std::system_error& failure) {
        throw Error::extractionFailed(executable + QStringLiteral(": ") + QString::fromLocal8Bit(failure.what()));
    }
    if (run.overflowed)
        throw Error::tooLarge(tooLargeEntry);
    return {std::move(run.tool.output), std::move(run.tool.errors), run.tool.exitStatus};
}

Error archiveToolError(const QByteArray& standardError, qint32 exitStatus, const QString& fileName)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(standardError);
    if (decoder.hasError())
        text.clear();
    text = text.toLower();
    if (text.contains(u"password") || text.contains(u"encrypted"))
        return Error::passwordProtected(fileName + QStringLiteral(" requires a password"));
    return Error::corrupt(QStringLiteral("archive tool exited ") + QString::number(exitStatus) + QStringLiteral(": ")
                          + text.trimmed());
}

} // namespace qm::DocumentArchiveExtractor
