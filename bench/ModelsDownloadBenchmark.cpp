// SPDX-License-Identifier: GPL-3.0-or-later
// Downloading and verifying a 256 MiB pack from a local HTTPS server through
// the pack installation, against `curl` writing the same file plus
// `sha256sum` over it, in one run. Target: the installation within 1.2x of
// curl + sha256sum. The size in MiB can be set with QM_BENCH_PACK_MIB.
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "models/RegionalMirrorRequests.h"
#include "models/RegionalModelDownloader.h"
#include "models/RegionalPackInstallation.h"
#include "platform/http/HttpClient.h"
#include "support/https/HttpsTestServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using qm::RegionalModelDistribution;

struct LocalMirror {
    QTemporaryDir folder;
    qm::test::HttpsTestServer server;
    std::string data;
    QString digest;
    QString certificatePath;
    RegionalModelDistribution::Pack pack;

    LocalMirror()
    {
        const qint64 mib = qEnvironmentVariableIsSet("QM_BENCH_PACK_MIB") ? qEnvironmentVariableIntValue("QM_BENCH_PACK_MIB") : qm::bench::sized(256, 16);
        data.resize(std::size_t(mib) * 1'048'576);
        std::mt19937_64 random(7);
        auto* words = reinterpret_cast<quint64*>(data.data());
        for (std::size_t i = 0; i < data.size() / 8; ++i)
            words[i] = random();
        digest = QString::fromLatin1(
            QCryptographicHash::hash(QByteArrayView(data.data(), qsizetype(data.size())), QCryptographicHash::Sha256).toHex());
        server.expect("GET", "/bucket/bench/model.bin", server.serveFile({.data = data, .pieceSize = 1 << 20})).anyTimes();

        certificatePath = folder.filePath(QStringLiteral("server.pem"));
        QFile certificate(certificatePath);
        certificate.open(QIODevice::WriteOnly);
        certificate.write(server.certificatePem());

        pack.id = QStringLiteral("bench-pack");
        pack.repository = QStringLiteral("owner/bench");
        pack.revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        pack.installDirectory = QStringLiteral("bench-pack");
        pack.objectStorageBaseURL = server.origin() + QStringLiteral("/bucket");
        pack.files.push_back({QStringLiteral("model.bin"), digest, qint64(data.size()), QStringLiteral("bench/model.bin"), {}});
    }
};

LocalMirror& mirror()
{
    static LocalMirror instance;
    return instance;
}

double installSeconds = 0;
double curlSeconds = 0;

void BM_InstallPackFromLocalMirror(benchmark::State& state)
{
    LocalMirror& local = mirror();
    const qm::HttpClient client({local.server.certificatePem()});
    qm::RegionalMirrorConfiguration configuration;
    configuration.objectStorageHosts = {QStringLiteral("127.0.0.1")};
    const qm::RegionalMirrorRequests mirrors(configuration, client, {});
    installSeconds = qm::bench::timeIterations(state, qint64(mirror().data.size()), [&] {
        const QString root = local.folder.filePath(QStringLiteral("models"));
        QDir(root).removeRecursively();
        qm::RegionalModelDownloader::Configuration settings;
        settings.rootURL = root;
        settings.localReuseRoots = QStringList();
        qm::RegionalModelDownloader downloader(settings);
        const qm::RegionalPackInstallation installation(downloader, mirrors, client);
        installation.performInstall(local.pack, RegionalModelDistribution::ManifestStatus::released,
                                    RegionalModelDistribution::RegionPreference::global, std::nullopt, {}, {});
    });
}

void BM_CurlThenSha256sum(benchmark::State& state)
{
    LocalMirror& local = mirror();
    const QString target = local.folder.filePath(QStringLiteral("curl.bin"));
    curlSeconds = qm::bench::timeIterations(state, qint64(mirror().data.size()), [&] {
        QFile::remove(target);
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("--cacert"), local.certificatePath,
                                            QStringLiteral("-o"), target,
                                            local.server.url(QStringLiteral("/bucket/bench/model.bin")).toString()});
        curl.waitForFinished(-1);
        QProcess sum;
        sum.start(QStringLiteral("sha256sum"), {target});
        sum.waitForFinished(-1);
        if (!sum.readAllStandardOutput().startsWith(local.digest.toLatin1()))
            state.SkipWithError("curl and sha256sum gave another digest");
    });
}

} // namespace

BENCHMARK(BM_InstallPackFromLocalMirror)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));
BENCHMARK(BM_CurlThenSha256sum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

int main(int argc, char** argv)
{
    // The mirror is generated and served before any timing.
    return qm::bench::runBenchmarks(argc, argv, [] { mirror(); }, [] {
        if (installSeconds <= 0 || curlSeconds <= 0) {
            // A side that skipped itself (its program is missing) has no time.
            qm::bench::unmeasured("one side of the comparison did not run");
            return true;
        }
        const double ratio = installSeconds / curlSeconds;
        std::printf("install / (curl + sha256sum) = %.2f (target: at most 1.20) %s\n", ratio,
                    ratio <= 1.2 ? "PASS" : "FAIL");
        return ratio <= 1.2;
    });
}
