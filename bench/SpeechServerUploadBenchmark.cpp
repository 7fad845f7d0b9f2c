// SPDX-License-Identifier: GPL-3.0-or-later
// A 256 MiB transcription upload through the speech server client to a local
// server that reads and discards the body, against `curl -F` uploading the
// same file to the same server in the same run, and against a copy of the
// file into the temporary folder followed by that upload. The client writes
// the whole form to its temporary body file before it sends it (the file is
// finished first, so that a request's memory does not grow with the audio),
// which curl -F never does: the copy and curl are the work the client does.
// Targets: the client within 1.2x of the copy and curl, and its peak resident
// memory growing by less than 16 MiB during its upload. The ratio to curl -F
// alone is printed for the record. The size in MiB can be set with
// QM_BENCH_UPLOAD_MIB.
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/http/HttpClient.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/SpeechPackDirectoryLookup.h"
#include "speech/server/SpeechServerAccess.h"
#include "speech/server/SpeechTelemetry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace {

// Answers every request after reading its body and throwing it away, so the
// server holds no copy of the upload.
class DiscardingServer {
public:
    DiscardingServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~DiscardingServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    qint64 lastBodyBytes() const { return m_lastBody; }

private:
    void serve()
    {
        while (!m_stop) {
            const int socket = ::accept(m_listener, nullptr, nullptr);
            if (socket < 0)
                return;
            answer(socket);
            ::close(socket);
        }
    }

    void answer(int socket)
    {
        std::vector<char> buffer(256 * 1024);
        QByteArray head;
        qsizetype end = -1;
        while ((end = head.indexOf("\r\n\r\n")) < 0) {
            const ssize_t got = ::recv(socket, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                return;
            head.append(buffer.data(), got);
        }
        const QByteArray lower = head.left(end).toLower();
        const qsizetype at = lower.indexOf("content-length:");
        const qint64 length = at < 0 ? 0 : lower.mid(at + 15, lower.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        if (lower.contains("expect: 100-continue"))
            ::send(socket, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL);
        qint64 received = head.size() - end - 4;
        while (received < length) {
            const ssize_t got = ::recv(socket, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                return;
            received += got;
        }
        m_lastBody = received;
        static const char reply[] = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\n"
                                    "Connection: close\r\n\r\n{\"text\":\"done\"}";
        ::send(socket, reply, sizeof reply - 1, MSG_NOSIGNAL);
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_lastBody = 0;
    std::thread m_thread;
};

class NoPacks final : public qm::SpeechPackDirectoryLookup {
public:
    QString installedVerifiedPackDirectory(const qm::SpeechModelPackManifest::Artifact&) const override { return {}; }
};

class NoOwner final : public qm::SpeechServerAccess {
public:
    std::shared_ptr<qm::UseLease> acquireUse(const QUrl&, qm::LocalComputeCoordinator::Workload, std::stop_token) override
    {
        return {};
    }
    void releaseExternalServer(const QUrl&) override {}
    QByteArray bearerSecret(const QUrl&) const override { return {}; }
};

struct Fixture {
    QTemporaryDir folder;
    DiscardingServer server;
    QString audioPath;
    qint64 audioBytes = 0;

    Fixture()
    {
        // The client's body files go to the application's temporary folder,
        // kept inside this run's folder.
        qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("cache")).toUtf8());
        const qint64 mib = qEnvironmentVariableIsSet("QM_BENCH_UPLOAD_MIB") ? qEnvironmentVariableIntValue("QM_BENCH_UPLOAD_MIB") : 256;
        audioPath = folder.filePath(QStringLiteral("speech.wav"));
        QFile audio(audioPath);
        audio.open(QIODevice::WriteOnly);
        std::mt19937_64 random(11);
        std::vector<quint64> chunk(131'072);
        for (qint64 i = 0; i < mib; ++i) {
            for (auto& word : chunk)
                word = random();
            audio.write(reinterpret_cast<const char*>(chunk.data()), qint64(chunk.size() * 8));
        }
        audioBytes = audio.size();
    }

    QUrl root() const { return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(server.port())); }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// The process's resident set: now, and its peak since the last reset.
qint64 residentKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

double clientSeconds = 0;
double curlSeconds = 0;
double copyThenCurlSeconds = 0;
qint64 peakGrowthKiB = -1;

void BM_ClientTranscriptionUpload(benchmark::State& state)
{
    Fixture& local = fixture();
    qm::InMemoryUserDefaults defaults;
    NoPacks packs;
    NoOwner owner;
    qm::SpeechTelemetry telemetry;
    const qm::MLXAudioClient client({defaults, qm::HttpClient::shared(), packs, owner, telemetry});
    const qm::MLXAudioModelHandle model{local.root(), QStringLiteral("/packs/bench")};
    client.transcribe(local.audioPath, QStringLiteral("English"), model); // warms the connection code
    const bool measured = resetPeakResident();
    const qint64 before = residentKiB("VmRSS:");
    clientSeconds = qm::bench::timeIterations(state, fixture().audioBytes, [&] {
        if (client.transcribe(local.audioPath, QStringLiteral("English"), model) != QStringLiteral("done"))
            state.SkipWithError("the server did not answer");
    });
    if (measured)
        peakGrowthKiB = residentKiB("VmHWM:") - before;
    if (local.server.lastBodyBytes() < local.audioBytes)
        state.SkipWithError("the body was shorter than the audio");
}

// `curl -F` with the client's fields and the file at `path` as its file part.
bool curlUpload(const QString& path)
{
    const QString url = fixture().root().toString() + QStringLiteral("/v1/audio/transcriptions");
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                        QStringLiteral("-F"), QStringLiteral("language=English"),
                                        QStringLiteral("-F"), QStringLiteral("model=/packs/bench"),
                                        QStringLiteral("-F"), QStringLiteral("stream=false"),
                                        QStringLiteral("-F"), QStringLiteral("file=@") + path, url});
    curl.waitForFinished(-1);
    return curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

void BM_CurlFormUpload(benchmark::State& state)
{
    curlSeconds = qm::bench::timeIterations(state, fixture().audioBytes, [&] {
        if (!curlUpload(fixture().audioPath))
            state.SkipWithError("curl failed");
    });
}

// A plain copy, a MiB per read and write: on ext4 quicker than the kernel's
// own file-to-file copy (sendfile, copy_file_range), so the reference is the
// quickest copy there is, then curl.
bool copyFile(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::vector<char> chunk(1 << 20);
    bool copied = in >= 0 && out >= 0;
    for (ssize_t got = 0; copied && (got = ::read(in, chunk.data(), chunk.size())) != 0;)
        copied = got > 0 && ::write(out, chunk.data(), std::size_t(got)) == got;
    copied = (in < 0 || ::close(in) == 0) && copied;
    return (out < 0 || ::close(out) == 0) && copied;
}

void BM_CopyThenCurlUpload(benchmark::State& state)
{
    const QString copy = fixture().folder.filePath(QStringLiteral("cache/speech-copy.wav"));
    QDir().mkpath(QFileInfo(copy).path());
    copyThenCurlSeconds = qm::bench::timeIterations(state, fixture().audioBytes, [&] {
        QFile::remove(copy);
        if (!copyFile(fixture().audioPath, copy))
            state.SkipWithError("the copy failed");
        else if (!curlUpload(copy))
            state.SkipWithError("curl failed");
    });
    QFile::remove(copy);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::RegisterBenchmark("BM_ClientTranscriptionUpload", BM_ClientTranscriptionUpload)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
        std::printf("curl is not installed: the comparison with curl -F is skipped\n");
    else
    {
        benchmark::RegisterBenchmark("BM_CurlFormUpload", BM_CurlFormUpload)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));
        benchmark::RegisterBenchmark("BM_CopyThenCurlUpload", BM_CopyThenCurlUpload)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));
    }
    // The fixture is written before any timing.
    return qm::bench::runBenchmarks(argc, argv, [] { fixture(); }, [] {
        bool pass = true;
        if (peakGrowthKiB >= 0) {
            const double mib = double(peakGrowthKiB) / 1024.0;
            std::printf("client peak resident growth = %.1f MiB (target: below 16) %s\n", mib, mib < 16 ? "PASS" : "FAIL");
            pass = pass && mib < 16;
        }
        if (clientSeconds > 0 && curlSeconds > 0)
            std::printf("client / curl -F = %.2f (for the record: curl sends the file as it reads it)\n",
                clientSeconds / curlSeconds);
        if (clientSeconds > 0 && copyThenCurlSeconds > 0) {
            const double ratio = clientSeconds / copyThenCurlSeconds;
            std::printf("client / (copy, then curl -F) = %.2f (target: at most 1.20) %s\n", ratio,
                ratio <= 1.2 ? "PASS" : "FAIL");
            pass = pass && ratio <= 1.2;
        } else {
            qm::bench::unmeasured("the client or the copy and curl -F has no time (is curl installed?)");
        }
        if (peakGrowthKiB < 0)
            qm::bench::unmeasured("the client's peak resident growth could not be read");
        return pass;
    });
}
