// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/YtDlpProvisioner.h"

#include "support/ChildScripts.h"
#include "services/FakeHelper.h"
#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "models/ModelDownloadCenter.h"
#include "platform/http/HttpClient.h"
#include "services/media/HelperLocation.h"
#include "services/media/ProvisionError.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/TestPaths.h"
#include "support/https/HttpsTestServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <sys/stat.h>

namespace qm::YtDlpProvisioner {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr qsizetype mebibyte = 1'048'576;

// The fake helper, padded with a comment line to `size` bytes, so that a
// download of it crosses several blocks.
std::string helperOfSize(qsizetype size)
{
    QByteArray body = test::FakeHelper::script() + "\n#";
    body.append(size - body.size() - 1, 'x');
    body.append('\n');
    return body.toStdString();
}

QString readyLine() { return QStringLiteral("helper:URL import is ready"); }
QString preparingLine(int percent)
{
    return QStringLiteral("helper:Preparing URL import (one time, ~35 MB) ") + QString::number(percent) + u'%';
}

const ModelDownloadCenter::Item* helperRow()
{
    for (const auto& item : ModelDownloadCenter::shared().items())
        if (item.id == QString::fromUtf8(downloadItemId))
            return &item;
    return nullptr;
}

QStringList partialFiles()
{
    return QDir(appTemporaryFolder()).entryList({QStringLiteral("yt-dlp-*.part")}, QDir::Files | QDir::Hidden);
}

QStringList stagedFiles()
{
    return QDir(QFileInfo(executablePath()).path()).entryList({QStringLiteral(".yt-dlp-*")}, QDir::Files | QDir::Hidden);
}

// Serves the helper over the test server and pins it; each test installs
// into an empty helper folder.
class YtDlpProvisionerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(executablePath());
        qputenv("QM_FAKE_HELPER_LOG", m_scratch.filePath(QStringLiteral("runs.log")).toUtf8());
        pin(helperOfSize(3 * mebibyte + 12345));
    }
    void TearDown() override
    {
        // The row's removal is posted without a wait.
        EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr));
        MediaDownloader::helperPin() = {};
        qunsetenv("QM_FAKE_HELPER_LOG");
        qunsetenv("QM_FAKE_HELPER_VERSION");
        QFile::remove(executablePath());
        QFile::remove(updateRecordPath());
    }

    void pin(std::string body)
    {
        m_body = std::move(body);
        MediaDownloader::helperPin() = {
            qint64(m_body.size()),
            QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(m_body), QCryptographicHash::Sha256).toHex()),
            m_server.url(QStringLiteral("/yt-dlp_linux"))};
    }

    void serve(test::ServedFile file) { m_server.expect("GET", "/yt-dlp_linux", m_server.serveFile(std::move(file))); }
    test::ServedFile pinnedFile() const { return {.data = m_body}; }

    // Starts ensureInstalled on a worker; the main thread serves its hops.
    std::future<QString> start()
    {
        return std::async(std::launch::async, [this] {
            return ensureInstalled({m_client, ModelDownloadCenter::shared()}, [this](const QString& line) {
                const std::lock_guard guard(m_lock);
                m_lines << line;
            });
        });
    }
    QString install()
    {
        auto running = start();
        return test::serveMainThreadUntilReady(running);
    }
    // The message ensureInstalled failed with.
    QString failure()
    {
        try {
            install();
        } catch (const ProvisionError& error) {
            return error.message();
        }
        return QStringLiteral("(no ProvisionError)");
    }
    QStringList lines()
    {
        const std::lock_guard guard(m_lock);
        return m_lines;
    }
    QStringList runs() const
    {
        QFile log(m_scratch.filePath(QStringLiteral("runs.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                             : QStringList();
    }
    // Puts `bytes` at the helper's place as an executable file.
    static void installCopy(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(executablePath()).path());
        QFile file(executablePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void installDamagedCopy()
    {
        QByteArray damaged = QByteArray::fromStdString(m_body);
        damaged[100] = damaged[100] ^ 1;
        installCopy(damaged);
    }

    test::HttpsTestServer m_server;
    // The helper is downloaded with a client that trusts the test server.
    HttpClient m_client{HttpClient::Configuration{m_server.certificatePem()}};
    QTemporaryDir m_scratch;
    std::string m_body;
    std::mutex m_lock;
    QStringList m_lines;
};

TEST_F(YtDlpProvisionerTest, FirstCallListsTheRowInstallsTheHelperAndASecondCallOnlyChecksIt)
{
    test::ServedFile file = pinnedFile();
    file.holdAfter = 0;
    serve(file);
    auto running = start();
    EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() != nullptr));
    ASSERT_TRUE(m_server.waitUntilHolding());
    const ModelDownloadCenter::Item* row = helperRow();
    ASSERT_NE(row, nullptr) << "the row is listed before the first byte";
    EXPECT_EQ(row->displayName, QStringLiteral("URL import helper"));
    EXPECT_EQ(row->note, QStringLiteral("One-time download, about 35 MB"));
    EXPECT_EQ(row->destination, QFileInfo(executablePath()).path());
    EXPECT_FALSE(row->fraction.has_value());
    m_server.release();

    EXPECT_EQ(test::serveMainThreadUntilReady(running), executablePath());
    const QStringList expected{preparingLine(0), preparingLine(33), preparingLine(66), preparingLine(99), readyLine()};
    EXPECT_EQ(lines(), expected) << "percent lines rise without repeats; the last piece adds none";
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(executablePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755);
    EXPECT_TRUE(partialFiles().isEmpty());
    EXPECT_TRUE(stagedFiles().isEmpty());
    EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr));
    EXPECT_EQ(helperRow(), nullptr) << "the row goes away";

    // A second call finds the helper: no request (the server expects one), and
    // an earlier updater's record is deleted.
    QFile record(updateRecordPath());
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.close();
    m_lines.clear();
    EXPECT_EQ(install(), executablePath());
    EXPECT_EQ(lines(), QStringList{readyLine()});
    EXPECT_EQ(cachedVersion(), QStringLiteral("2026.08.19"));
    EXPECT_FALSE(QFile::exists(updateRecordPath()));
}

TEST_F(YtDlpProvisionerTest, ARefusedDownloadLeavesNoPartialFile)
{
    m_server.expect("GET", "/yt-dlp_linux", test::HttpsTestServer::respond(404));
    EXPECT_EQ(failure(),
              QStringLiteral("The URL import helper could not be downloaded. Check the connection and try the link again."));
    EXPECT_TRUE(partialFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(executablePath()));
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("yt-dlp download rejected with HTTP 404")));
}

TEST_F(YtDlpProvisionerTest, ADeclaredLengthOtherThanThePinIsRefusedBeforeAnyWrite)
{
    test::ServedFile file = pinnedFile();
    file.declaredLength = m_body.size() + 1;
    serve(file);
    EXPECT_EQ(failure(), QStringLiteral("The URL import helper offered by the server is not the size Quillmarsh "
                                        "verified, so it was discarded."));
    EXPECT_TRUE(partialFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(executablePath()));
}

TEST_F(YtDlpProvisionerTest, ABodyLongerThanThePinIsDiscardedBeforeItPassesThePin)
{
    test::ServedFile file = pinnedFile();
    file.data += 'x';
    file.declareLength = false;
    serve(file);
    EXPECT_EQ(failure(), QStringLiteral("The URL import helper download grew past the size Quillmarsh verified, so "
                                        "it was discarded."));
    EXPECT_TRUE(partialFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(executablePath()));
    EXPECT_TRUE(runs().isEmpty());
}

TEST_F(YtDlpProvisionerTest, AChangedByteIsNotInstalledAndADamagedHelperStaysWhenTheRefetchFails)
{
    installDamagedCopy();
    const QByteArray damaged = [] {
        QFile file(executablePath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    test::ServedFile file = pinnedFile();
    file.data[200] = char(file.data[200] ^ 1);
    serve(file);
    EXPECT_EQ(failure(), QStringLiteral("The URL import helper did not arrive complete, so Quillmarsh did not install "
                                        "it. Try the link again."));
    QFile installed(executablePath());
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), damaged) << "the damaged helper is replaced only by a verified one";
    EXPECT_TRUE(partialFiles().isEmpty());
    EXPECT_TRUE(runs().isEmpty()) << "neither the damaged nor the changed copy was started";
    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Managed yt-dlp failed integrity verification")));
    EXPECT_TRUE(log.contains(QStringLiteral("yt-dlp integrity verification failed: ")));
}

TEST_F(YtDlpProvisionerTest, ADamagedHelperIsReplacedInPlaceByTheVerifiedDownload)
{
    installDamagedCopy();
    serve(pinnedFile());
    EXPECT_EQ(install(), executablePath());
    QFile installed(executablePath());
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll().toStdString(), m_body);
    EXPECT_EQ(runs(), QStringList{QStringLiteral("--version")}) << "only the verified copy ran";
}

TEST_F(YtDlpProvisionerTest, WithoutAPinNothingIsRequestedAndNothingRuns)
{
    // A helper that would pass every other check lies at the helper's place.
    installCopy(QByteArray::fromStdString(m_body));
    MediaDownloader::helperPin() = {};
    EXPECT_EQ(failure(), QStringLiteral("URL import is not available in this build."));
    EXPECT_EQ(MediaDownloader::ytDlpPath(), std::nullopt);
    EXPECT_EQ(installedVersion(), QString());
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(YtDlpProvisionerTest, TheRowsCancelEndsAStalledTransferAtOnce)
{
    test::ServedFile file = pinnedFile();
    file.holdAfter = 100'000;
    serve(file);
    auto running = start();
    EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() != nullptr));
    ASSERT_TRUE(m_server.waitUntilHolding());
    const auto cancelled = Steady::now();
    ASSERT_NE(helperRow(), nullptr);
    helperRow()->cancel();
    try {
        test::serveMainThreadUntilReady(running);
        ADD_FAILURE() << "the download went on";
    } catch (const ProvisionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cancelled"));
    }
    EXPECT_LT(Steady::now() - cancelled, 1s);
    EXPECT_TRUE(partialFiles().isEmpty());
    EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr));
    EXPECT_EQ(helperRow(), nullptr);
    m_server.release();
}

TEST_F(YtDlpProvisionerTest, AHelperOfAnotherReleaseIsRefetchedAndADownloadOfItIsRefused)
{
    qputenv("QM_FAKE_HELPER_VERSION", "2026.08.190");
    installCopy(QByteArray::fromStdString(m_body));
    serve(pinnedFile());
    EXPECT_EQ(failure(), QStringLiteral("The downloaded URL import helper reported an unexpected version, so "
                                        "Quillmarsh did not use it. Try the link again later."));
    EXPECT_TRUE(QFile::exists(executablePath())) << "the fresh copy stays for the next call to judge";
    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Managed yt-dlp reported 2026.08.190, expected 2026.08.19; refetching the pinned release")));
    EXPECT_TRUE(log.contains(QStringLiteral("Downloaded yt-dlp reported 2026.08.190, expected 2026.08.19")));
}

TEST(YtDlpProvisionerRuns, TheVersionRunJudgesOutputStatusTimeAndSize)
{
    test::ChildScripts scripts;
    struct Case {
        const char* name;
        QByteArray body;
        QString result; // the returned text, or the error's message after "!"
    };
    const QList<Case> cases{
        {"pinned", "#!/bin/sh\nprintf '2026.08.19\\n'\n", QStringLiteral("2026.08.19")},
        {"silent", "#!/bin/sh\nexit 0\n", QStringLiteral("!yt-dlp exited with status 0")},
        {"failing", "#!/bin/sh\necho 'ERROR: broken' >&2\nexit 2\n", QStringLiteral("!ERROR: broken")},
        {"invalid", "#!/bin/sh\nprintf '\\377\\376'\n", QStringLiteral("!yt-dlp exited with status 0")},
        {"hanging", "#!/bin/sh\nexec sleep 30\n", QStringLiteral("!yt-dlp did not answer within 1 seconds")},
        {"flooding", "#!/bin/sh\nexec yes 2026.08.19\n", QStringLiteral("!yt-dlp printed more than 65536 bytes")},
    };
    for (const Case& item : cases) {
        const QString path = scripts.write(QString::fromLatin1(item.name), item.body);
        const auto started = Steady::now();
        QString outcome;
        try {
            outcome = runHelper(path, 1s);
        } catch (const ProvisionError& error) {
            outcome = u'!' + error.message();
        }
        EXPECT_EQ(outcome, item.result) << item.name;
        EXPECT_LT(Steady::now() - started, 5s) << item.name;
    }
}

TEST(YtDlpProvisionerRuns, TheInstalledVersionIsReadOnlyFromAPinnedHelper)
{
    EXPECT_EQ(installedVersion(), QString()) << "no helper: empty";
    test::FakeHelper helper;
    qputenv("QM_FAKE_HELPER_VERSION", "");
    EXPECT_EQ(installedVersion(), QString());
    EXPECT_EQ(cachedVersion(), QString()) << "a helper that prints nothing empties the cache";
    qunsetenv("QM_FAKE_HELPER_VERSION");
    EXPECT_EQ(installedVersion(), QStringLiteral("2026.08.19"));
    EXPECT_EQ(cachedVersion(), QStringLiteral("2026.08.19"));
    EXPECT_EQ(queryVersion(helper.path()), QStringLiteral("2026.08.19"));
}

} // namespace
} // namespace qm::YtDlpProvisioner

namespace qm::MediaDownloader {
namespace {

// The pin is configuration: taken only when complete, and empty in the repository.
TEST(HelperPinFile, OnlyACompletePinOverHttpsIsTaken)
{
    EXPECT_FALSE(HelperPin::fromFile(test::sourceDirectory() + QStringLiteral("/resources/yt-dlp-helper-pin.json")).isSet());
    const QString digest(64, u'a');
    struct Case {
        const char* name;
        QJsonObject pin;
        bool taken;
    };
    const Case cases[] = {
        {"complete", {{"address", "https://example.org/yt-dlp_linux"}, {"byteCount", 42}, {"sha256", digest}}, true},
        {"no address", {{"byteCount", 42}, {"sha256", digest}}, false},
        {"plain http", {{"address", "http://example.org/yt-dlp_linux"}, {"byteCount", 42}, {"sha256", digest}}, false},
        {"no size", {{"address", "https://example.org/yt-dlp_linux"}, {"sha256", digest}}, false},
        {"short digest", {{"address", "https://example.org/yt-dlp_linux"}, {"byteCount", 42}, {"sha256", "abc"}}, false},
    };
    QTemporaryDir folder;
    for (const Case& item : cases) {
        const QString path = folder.filePath(QString::fromLatin1(item.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(item.pin).toJson());
        file.close();
        const HelperPin pin = HelperPin::fromFile(path);
        EXPECT_EQ(pin.isSet(), item.taken) << item.name;
        if (item.taken) {
            EXPECT_EQ(pin.byteCount, 42);
            EXPECT_EQ(pin.sha256, digest);
            EXPECT_EQ(pin.address, QUrl(QStringLiteral("https://example.org/yt-dlp_linux")));
        }
    }
}

} // namespace
} // namespace qm::MediaDownloader
