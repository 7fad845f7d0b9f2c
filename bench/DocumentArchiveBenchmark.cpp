// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one 100 MiB deflated entry of a package through extractEntry (index
// lookup, mapped payload, inflate in 1 MiB steps, size and CRC-32 checks),
// three rounds with the machine's load printed, against what any reader that
// hands out checked bytes must do, in the same round and in turns with it: one zlib inflate of the
// same bytes into new memory of the entry's size, laid out in huge pages as
// extractEntry's is, then zlib's CRC-32 of them. The target: at most 1.1
// times that, in every round (extractEntry takes the CRC-32 of each step
// while its bytes are in the cache, one pass where the reference makes two,
// so it is no slower; the margin is for the file's mapped pages and the
// scatter of a busy machine), and a peak resident growth under 1.2 times
// entry plus archive. The exit status is 1 when either is missed.
//
// The reference was once the inflate alone into a buffer made ready (its
// pages already resident) and reused by every run, which leaves out two costs
// no reader can skip: the CRC-32 the format demands (0.045 s beside a 0.28 s
// inflate here) and the first touch of the returned bytes' pages, 0.02 s when
// the kernel hands out huge pages at once, 0.07 s in 4 KiB pages and up to
// 0.15 s when it must compact memory for huge pages on a busy machine. Its
// target of 1.25x was met or missed by those alone (1.13-1.35x at load
// 20-100, 1.65x once under load, while extractEntry took 0.98-1.04x the new
// reference); the ratio to it is still printed for the record.
#include "BenchmarkRun.h"
#include "BenchmarkProcess.h"
#include "MachineLoad.h"
#include "documents/archive/ZipArchive.h"
#include "documents/repack/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <malloc.h>
#include <sys/mman.h>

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

// One raw inflate of all of `compressed` into `output`, sized for it.
void inflateInto(QByteArray& compressed, QByteArray& output)
{
    z_stream stream{};
    inflateInit2(&stream, -15);
    stream.next_in = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
}

// The reference's work: the entry inflated into new memory laid out in huge
// pages where the kernel allows it (as extractEntry asks for its output),
// then its CRC-32.
void inflateAndCheck(const QByteArray& compressed)
{
    void* memory = ::mmap(nullptr, std::size_t(entryBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        std::abort();
    ::madvise(memory, std::size_t(entryBytes), MADV_HUGEPAGE);
    z_stream stream{};
    inflateInit2(&stream, -15);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = static_cast<Bytef*>(memory);
    stream.avail_out = uInt(entryBytes);
    inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    volatile uLong checksum = crc32(crc32(0L, Z_NULL, 0), static_cast<const Bytef*>(memory), uInt(entryBytes));
    (void)checksum;
    ::munmap(memory, std::size_t(entryBytes));
}

// Each side's fastest of its turns in one round.
struct SideTimes {
    double ours = 1e9;
    double reference = 1e9;
    double ready = 1e9;
};

// The sides take turns in the round (ours, the reference, the ready buffer,
// five times over), each side's fastest turn kept: on a shared machine the
// load moves within seconds, and sides timed one after the other (all of
// one, then all of the other) measured that move as a difference, 1.58x and
// 2.49x in rounds where a quiet machine gave 0.99-1.01x.
constexpr int turns = 5;

template <typename Ours, typename Reference, typename Ready>
SideTimes alternatingTurns(Ours ours, Reference reference, Ready ready)
{
    SideTimes times;
    for (int turn = 0; turn < turns; ++turn) {
        times.ours = std::min(times.ours, qm::bench::secondsOf(ours));
        times.reference = std::min(times.reference, qm::bench::secondsOf(reference));
        times.ready = std::min(times.ready, qm::bench::secondsOf(ready));
    }
    return times;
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

    QByteArray ready(entryBytes, '\0');
    const double memoryLimitKiB = 1.2 * double(entryBytes + archiveSize) / 1024.0;
    std::printf("peak resident growth %ld KiB; limit %.0f KiB (1.2 x (entry + archive))\n", peakGrowth, memoryLimitKiB);
    bool fastEnough = true;
    for (int round = 1; round <= qm::bench::rounds(3); ++round) {
        std::fputs(("load: " + qm::bench::machineLoad()).constData(), stdout);
        const SideTimes times = alternatingTurns(
            [&] { (void)archive::extractEntry(name, path, index); }, [&] { inflateAndCheck(compressed); },
            [&] { inflateInto(compressed, ready); });
        const double extractSeconds = times.ours;
        const double checkedSeconds = times.reference;
        const double readySeconds = times.ready;
        const double ratio = extractSeconds / checkedSeconds;
        std::printf("round %d: extractEntry of a %lld-byte entry (%lld-byte archive) %.3f s; inflate and CRC-32 into "
                    "a new buffer %.3f s: %.2fx (limit 1.1x); inflate alone into a ready buffer %.3f s: %.2fx\n",
                    round, static_cast<long long>(entryBytes), static_cast<long long>(archiveSize), extractSeconds,
                    checkedSeconds, ratio, readySeconds, extractSeconds / readySeconds);
        fastEnough = fastEnough && ratio <= 1.1;
    }
    return qm::bench::statusOf(fastEnough && double(peakGrowth) < memoryLimitKiB);
}
