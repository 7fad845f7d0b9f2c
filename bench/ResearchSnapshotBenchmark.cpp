// SPDX-License-Identifier: GPL-3.0-or-later
// The digest of a research original, a 256 MiB file, against Qt's SHA-256
// reading the same file through QCryptographicHash::addData(QIODevice*), in
// the same run (best of three each, the file in the page cache for both).
// Targets: at most 1.15 times Qt's time, and a peak resident growth of one
// digest under 8 MiB. Both figures are printed; the exit status is 1 when
// either is missed.
#include "BenchmarkRun.h"
#include "BenchmarkProcess.h"
#include "research/import/ResearchOriginalSnapshot.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>

namespace {

const qint64 fileBytes = qm::bench::sized<qint64>(256, 8) * 1024 * 1024;

QString qtDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

int main()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("original.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        QByteArray block(1024 * 1024, '\0');
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char((i * 131 + i / 7) & 0xff);
        for (qint64 written = 0; written < fileBytes; written += block.size()) {
            block[0] = char(written >> 20); // every mebibyte differs
            if (file.write(block) != block.size())
                return 2;
        }
    }
    malloc_trim(0);
    const QString expected = qtDigest(path); // also warms the page cache
    namespace Snapshot = qm::ResearchOriginalSnapshot;

    // Peak resident growth of one digest, from a reset high-water mark.
    qm::bench::resetPeakResident();
    const long baseline = qm::bench::statusKiB("VmRSS:");
    const QString digest = Snapshot::digest(path).digest;
    const long peakGrowth = qm::bench::statusKiB("VmHWM:") - baseline;
    if (digest != expected) {
        std::printf("digest %s differs from Qt's %s\n", qPrintable(digest), qPrintable(expected));
        return 2;
    }

    const double snapshotSeconds = qm::bench::bestSeconds([&] { (void)Snapshot::digest(path); });
    const double qtSeconds = qm::bench::bestSeconds([&] { (void)qtDigest(path); });
    const double ratio = snapshotSeconds / qtSeconds;
    std::printf("digest of %lld bytes: snapshot %.3f s, QCryptographicHash::addData(QIODevice*) %.3f s, ratio %.3f "
                "(target: at most 1.15) %s\n",
        static_cast<long long>(fileBytes), snapshotSeconds, qtSeconds, ratio, ratio <= 1.15 ? "PASS" : "FAIL");
    std::printf("peak resident growth %ld KiB (target: under 8192 KiB) %s\n", peakGrowth,
        peakGrowth < 8192 ? "PASS" : "FAIL");
    return qm::bench::statusOf(ratio <= 1.15 && peakGrowth < 8192);
}
