// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one 100 MiB deflated entry of a package through extractEntry (index
// lookup, mapped payload, inflate in 64 KiB steps, size and CRC-32 checks)
// against one zlib inflate of the same bytes into a buffer made ready for
// them, in the same run. The target: at most 1.25 times the plain inflate,
// and a peak resident growth under 1.2 times entry plus archive. Both figures
// are printed; the exit status is 1 when either is missed.
#include "BenchmarkRun.h"
#include "BenchmarkProcess.h"
#include "documents/archive/ZipArchive.h"
#include "documents/repack/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

const qsizetype entryBytes = qm::bench::sized<qsizetype>(100, 4) * 1024 * 1024;

// Prose-like bytes that deflate about as well as a book does.
QByteArray bookLikeText()
{
    static const char* const words[] = {"the", "river", "was", "cold", "and", "quiet", "under", "a", "grey",
                                        "morning", "sky", "when", "she", "walked", "towards", "old", "bridge"};
    std::mt19937 random(17);
    QByteArray text;
    text.reserve(entryBytes);
    while (text.size() < entryBytes) {
        text += words[random() % std::size(words)];
        text += (random() % 13 == 0) ? ".\n" : " ";
    }
    text.truncate(entryBytes);
    return text;
}

} // namespace

int main()
{
    namespace archive = qm::DocumentArchiveExtractor;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.docx"));
    QByteArray compressed;
    qint64 archiveSize = 0;
    {
        const QByteArray text = bookLikeText();
        compressed = qm::DocumentRepacker::rawDeflate(text);
        const QByteArray bytes = qm::DocumentRepacker::zipArchiveBytes({{QStringLiteral("word/document.xml"), text}});
        archiveSize = bytes.size();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
    }
    malloc_trim(0);
    const archive::ArchiveIndex index = archive::openArchive(path);
    const QString name = QStringLiteral("word/document.xml");

    // Peak resident growth of one extraction, from a reset high-water mark.
    qm::bench::resetPeakResident();
    const long baseline = qm::bench::statusKiB("VmRSS:");
    {
        const QByteArray entry = archive::extractEntry(name, path, index);
        if (entry.size() != entryBytes)
            return 2;
    }
    const long peakGrowth = qm::bench::statusKiB("VmHWM:") - baseline;
    malloc_trim(0);

    const double extractSeconds = qm::bench::bestSeconds([&] { (void)archive::extractEntry(name, path, index); });
    QByteArray ready(entryBytes, '\0');
    const double inflateSeconds = qm::bench::bestSeconds([&] {
        z_stream stream{};
        inflateInit2(&stream, -15);
        stream.next_in = reinterpret_cast<Bytef*>(compressed.data());
        stream.avail_in = uInt(compressed.size());
        stream.next_out = reinterpret_cast<Bytef*>(ready.data());
        stream.avail_out = uInt(ready.size());
        inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
    });

    const double ratio = extractSeconds / inflateSeconds;
    const double memoryLimitKiB = 1.2 * double(entryBytes + archiveSize) / 1024.0;
    std::printf("extractEntry of a %lld-byte entry (%lld-byte archive): %.3f s; plain inflate %.3f s; %.2fx (limit 1.25x)\n",
                static_cast<long long>(entryBytes), static_cast<long long>(archiveSize), extractSeconds, inflateSeconds,
                ratio);
    std::printf("peak resident growth %ld KiB; limit %.0f KiB (1.2 x (entry + archive))\n", peakGrowth, memoryLimitKiB);
    return qm::bench::statusOf(ratio <= 1.25 && double(peakGrowth) < memoryLimitKiB);
}
