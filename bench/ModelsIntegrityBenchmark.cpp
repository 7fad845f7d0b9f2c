// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256 verification throughput of ArtifactIntegrity against the system's
// sha256sum on the same large file, in one run. Target: verification within
// 1.3x of sha256sum's time. The file size in MiB can be set with
// QM_BENCH_FILE_MIB (default 512).
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "models/ArtifactIntegrity.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

struct LargeFile {
    QTemporaryDir folder;
    QString path;
    qint64 size = 0;
    QString digest;

    LargeFile()
    {
        const qint64 mib = qEnvironmentVariableIsSet("QM_BENCH_FILE_MIB") ? qEnvironmentVariableIntValue("QM_BENCH_FILE_MIB") : qm::bench::sized(512, 16);
        size = mib * 1'048'576;
        path = folder.filePath(QStringLiteral("model.bin"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        std::mt19937_64 random(42);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (qint64 written = 0; written < size; written += chunk.size()) {
            auto* words = reinterpret_cast<quint64*>(chunk.data());
            for (qsizetype i = 0; i < chunk.size() / 8; ++i)
                words[i] = random();
            file.write(chunk);
        }
        file.close();
        digest = qm::ArtifactIntegrity::sha256OfFile(path);
    }
};

LargeFile& largeFile()
{
    static LargeFile file;
    return file;
}

double verifySeconds = 0;
double sha256sumSeconds = 0;

void BM_ArtifactIntegrityVerify(benchmark::State& state)
{
    LargeFile& file = largeFile();
    verifySeconds = qm::bench::timeIterations(state, largeFile().size, [&] {
        benchmark::DoNotOptimize(qm::ArtifactIntegrity::verify(file.path, file.size, file.digest, true));
    });
}

void BM_Sha256sum(benchmark::State& state)
{
    LargeFile& file = largeFile();
    sha256sumSeconds = qm::bench::timeIterations(state, largeFile().size, [&] {
        QProcess process;
        process.start(QStringLiteral("sha256sum"), {file.path});
        process.waitForFinished(-1);
        if (!process.readAllStandardOutput().startsWith(file.digest.toLatin1()))
            state.SkipWithError("sha256sum gave another digest");
    });
}

} // namespace

BENCHMARK(BM_ArtifactIntegrityVerify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));
BENCHMARK(BM_Sha256sum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));

int main(int argc, char** argv)
{
    // The file is written before any timing.
    return qm::bench::runBenchmarks(argc, argv, [] { largeFile(); }, [] {
        if (verifySeconds <= 0 || sha256sumSeconds <= 0) {
            // A side that skipped itself (its program is missing) has no time.
            qm::bench::unmeasured("one side of the comparison did not run");
            return true;
        }
        const double ratio = verifySeconds / sha256sumSeconds;
        std::printf("verify / sha256sum = %.2f (target: at most 1.30) %s\n", ratio, ratio <= 1.3 ? "PASS" : "FAIL");
        return ratio <= 1.3;
    });
}
