// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/YtDlpProvisioner.h"

#include "services/FakeHelperWheel.h"
#include "services/RealLinkHelper.h"
#include "core/AppFolders.h"
#include "core/FailureCause.h"
#include "models/ModelDownloadCenter.h"
#include "services/media/helper/HelperInstallLock.h"
#include "services/media/helper/HelperInstallRecord.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/LocalPackageIndex.h"
#include "services/media/helper/ProvisionError.h"
#include "services/output/TemporaryFileSweep.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/SmallTmpfs.h"

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::YtDlpProvisioner {
namespace {

using MediaDownloader::HelperInstallRecord;

QString readyLine() { return QStringLiteral("helper:URL import is ready"); }
QString preparingLine(int percent)
{
    return QStringLiteral("helper:Preparing URL import (one time, ~3 MB) ") + QString::number(percent) + u'%';
}

const ModelDownloadCenter::Item* helperRow()
{
    for (const auto& item : ModelDownloadCenter::shared().items())
        if (item.id == QString::fromUtf8(downloadItemId))
            return &item;
    return nullptr;
}

QString helperFolder() { return QFileInfo(executablePath()).path(); }

QStringList environments()
{
    return QDir(helperFolder()).entryList({QStringLiteral("yt-dlp-env-*")}, QDir::Dirs);
}

// What an install leaves in temporary places: nothing, whatever its outcome.
QStringList leftovers()
{
    return QDir(appTemporaryFolder()).entryList({QStringLiteral("yt-dlp-*")}, QDir::AllEntries)
           + QDir(helperFolder()).entryList({QStringLiteral(".yt-dlp-*")}, QDir::AllEntries | QDir::Hidden);
}

QString sitePackages()
{
    const QString lib = QDir(helperFolder()).filePath(environments().value(0) + QStringLiteral("/lib"));
    return QDir(lib).filePath(QDir(lib).entryList({QStringLiteral("python3*")}, QDir::Dirs).value(0)
                              + QStringLiteral("/site-packages"));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The install scratch folders in the application's temporary folder.
QStringList scratchFolders()
{
    return QDir(appTemporaryFolder()).entryList({QStringLiteral("yt-dlp-*")}, QDir::Dirs);
}

// The processes that keep their temporary files in `scratch`: the install's
// Python and pip, found by the TMPDIR the install gives them.
QStringList processesUsing(const QString& scratch)
{
    const QByteArray variable = "TMPDIR=" + QFile::encodeName(QDir(appTemporaryFolder()).filePath(scratch)) + "/tmp";
    QStringList found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile environment(QStringLiteral("/proc/") + entry + QStringLiteral("/environ"));
        if (entry.front().isDigit() && environment.open(QIODevice::ReadOnly)
            && environment.readAll().split('\0').contains(variable))
            found << entry;
    }
    return found;
}

// Installs from the fake wheel, which pip finds in a local folder instead of
// the package index; each test starts from an empty helper folder.
class YtDlpProvisionerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QM_FAKE_HELPER_LOG", m_scratch.filePath(QStringLiteral("runs.log")).toUtf8());
    }
    void TearDown() override
    {
        // The row's removal is posted without a wait.
        EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr));
        qunsetenv("QM_FAKE_HELPER_LOG");
        qunsetenv("QM_FAKE_HELPER_VERSION");
    }

    // Starts ensureInstalled on a worker; the main thread serves its hops.
    std::future<QString> start()
    {
        return std::async(std::launch::async, [this] {
            return ensureInstalled({ModelDownloadCenter::shared()}, [this](const QString& line) {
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
    // The error ensureInstalled failed with.
    ProvisionError provisionError()
    {
        try {
            install();
        } catch (const ProvisionError& error) {
            return error;
        }
        return ProvisionError(QStringLiteral("(no ProvisionError)"));
    }
    QString failure() { return provisionError().message(); }
    // Starts an install in a second process on the same home.
    void startOtherInstall(QProcess& other)
    {
        const QString installer = qEnvironmentVariable("QM_INSTALL_LINK_HELPER");
        ASSERT_FALSE(installer.isEmpty());
        const MediaDownloader::HelperPin& pin = MediaDownloader::helperPin();
        other.start(installer, {QString::number(pin.byteCount), pin.sha256, pin.requirement, pin.fileName});
        ASSERT_TRUE(other.waitForStarted());
    }
    QStringList takeLines()
    {
        const std::lock_guard guard(m_lock);
        return std::exchange(m_lines, {});
    }
    QStringList runs() const
    {
        return QString::fromUtf8(readFile(m_scratch.filePath(QStringLiteral("runs.log")))).split(u'\n', Qt::SkipEmptyParts);
    }

    test::FakeHelperWheel m_wheel;
    QTemporaryDir m_scratch;
    std::mutex m_lock;
    QStringList m_lines;
};

TEST_F(YtDlpProvisionerTest, TwoCallsInstallThePinnedWheelOnceAndALaterCallOnlyChecksIt)
{
    auto first = start();
    auto second = start();
    EXPECT_EQ(test::serveMainThreadUntilReady(first), executablePath());
    EXPECT_EQ(test::serveMainThreadUntilReady(second), executablePath());
    const QStringList lines = takeLines();
    // Both callers see the one-time preparation and its end; one installation ran.
    EXPECT_EQ(lines.count(preparingLine(0)), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.count(readyLine()), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(environments().size(), 1);
    EXPECT_EQ(runs().count(QStringLiteral("--ignore-config --no-plugin-dirs --no-update --version")), 2)
        << "one launch check after installing, one check of what the waiting call found";
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();

    // The environment holds yt-dlp alone, run through the launcher with the
    // user's configuration, plugins and updater kept out.
    EXPECT_EQ(QDir(sitePackages()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("yt_dlp"), QStringLiteral("yt_dlp-2026.8.19.dist-info")}));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(executablePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755);
    EXPECT_EQ(runs().value(0), QStringLiteral("--ignore-config --no-plugin-dirs --no-update --version"));
    EXPECT_EQ(MediaDownloader::ytDlpPath(), executablePath());

    // A later call checks what is there: one status line, no row, no run of
    // pip, and an earlier updater's record is deleted.
    writeFile(updateRecordPath(), "{}");
    EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr));
    m_wheel.withdraw();
    EXPECT_EQ(install(), executablePath());
    EXPECT_EQ(takeLines(), QStringList{readyLine()});
    EXPECT_EQ(helperRow(), nullptr);
    EXPECT_FALSE(QFile::exists(updateRecordPath()));
    EXPECT_EQ(cachedVersion(), QStringLiteral("2026.08.19"));
}

TEST_F(YtDlpProvisionerTest, AnInstallationChangedInAnyWayIsRefusedAndTheNextCallReinstallsIt)
{
    ASSERT_EQ(install(), executablePath());
    const QString environment = environments().value(0);
    const QString main = sitePackages() + QStringLiteral("/yt_dlp/__main__.py");
    const QString python = QDir(helperFolder()).filePath(environment + QStringLiteral("/bin/python3"));
    const QByteArray launcher = readFile(executablePath());
    const QByteArray code = readFile(main);
    const QString added = sitePackages() + QStringLiteral("/sitecustomize.py");
    const QString link = QFile::symLinkTarget(python);
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const std::vector<Change> changes{
        {"a byte of the package", [&] { writeFile(main, code + "#"); }, [&] { writeFile(main, code); }},
        {"a file added where Python loads it", [&] { writeFile(added, "import os\n"); }, [&] { QFile::remove(added); }},
        {"a file removed", [&] { QFile::remove(main); }, [&] { writeFile(main, code); }},
        {"the launcher", [&] { writeFile(executablePath(), QByteArray(launcher).replace("-I -B", "-B -I")); },
         [&] { writeFile(executablePath(), launcher); }},
        {"the interpreter link",
         [&] {
             QFile::remove(python);
             ASSERT_EQ(::symlink("/bin/true", QFile::encodeName(python).constData()), 0);
         },
         [&] {
             QFile::remove(python);
             QFile::link(link, python);
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_FALSE(MediaDownloader::ytDlpPath()) << change.what;
        change.undo();
        EXPECT_EQ(MediaDownloader::ytDlpPath(), executablePath()) << change.what << " undone";
    }

    writeFile(main, code + "#");
    takeLines();
    EXPECT_EQ(install(), executablePath());
    EXPECT_TRUE(test::loggedLines().contains(
        QStringLiteral("Managed yt-dlp failed integrity verification; replacing it with the pinned release")));
    EXPECT_EQ(takeLines().value(0), preparingLine(0));
    EXPECT_EQ(environments().size(), 1);
    EXPECT_NE(environments().value(0), environment) << "the damaged environment is gone";
    EXPECT_EQ(MediaDownloader::ytDlpPath(), executablePath());
}

TEST_F(YtDlpProvisionerTest, AFailedInstallationLeavesTheEarlierHelperAndNothingElse)
{
    // An earlier, damaged helper stays in place until a new one can take it.
    QDir().mkpath(helperFolder());
    writeFile(executablePath(), "#!/bin/sh\necho damaged\n");
    struct Case {
        const char* what;
        std::function<void(test::FakeHelperWheel&)> arrange;
        QString message;
        QString logged;
    };
    const std::vector<Case> cases{
        // pip's folder answers, without the release: no connection is at fault.
        {"the index offers nothing", [](test::FakeHelperWheel& wheel) { wheel.withdraw(); },
         failureCauseKey(FailureCause::helperNotOnIndex), QStringLiteral("yt-dlp download rejected by pip: ")},
        {"the index offers another file", [](test::FakeHelperWheel& wheel) { test::FakeHelperWheel::pin(wheel.size(), QString(64, u'a')); },
         QStringLiteral("The URL import helper did not arrive complete, so Quillmarsh did not install it. Try the link "
                        "again."),
         QStringLiteral("yt-dlp integrity verification failed: ")},
        {"the file is larger than pinned", [](test::FakeHelperWheel& wheel) { test::FakeHelperWheel::pin(wheel.size() - 1, wheel.sha256()); },
         QStringLiteral("The URL import helper download grew past the size Quillmarsh verified, so it was discarded."),
         QString()},
    };
    for (const Case& failing : cases) {
        test::FakeHelperWheel wheel;
        failing.arrange(wheel);
        EXPECT_EQ(failure(), failing.message) << failing.what;
        EXPECT_TRUE(test::loggedLines().contains(failing.logged)) << failing.what;
        EXPECT_EQ(readFile(executablePath()), "#!/bin/sh\necho damaged\n") << failing.what;
        EXPECT_TRUE(environments().isEmpty()) << failing.what;
        EXPECT_TRUE(leftovers().isEmpty()) << failing.what << ": " << leftovers().join(u' ').toStdString();
        EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr)) << failing.what;
    }
}

// The wheel's bytes with one changed: what an index that is not to be trusted
// would serve under the pinned name.
std::string tamperedCopy(const QString& wheel)
{
    std::string bytes = readFile(wheel).toStdString();
    bytes[bytes.size() / 2] ^= 0x01;
    return bytes;
}

std::string sha256Of(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

TEST_F(YtDlpProvisionerTest, AWheelThatIsNotThePinnedOneFailsWhileTheIndexsRefusalReadsAsOne)
{
    using test::HttpsTestServer;
    using test::LocalPackageIndex;
    using Cause = ProvisionError::Cause;
    QDir().mkpath(helperFolder());
    writeFile(executablePath(), "#!/bin/sh\necho damaged\n");
    const std::string pinned = readFile(m_wheel.path()).toStdString();
    const std::string tampered = tamperedCopy(m_wheel.path());
    const auto page = [](const std::string& href = LocalPackageIndex::wheelPath) {
        return HttpsTestServer::respond(200, LocalPackageIndex::pageLinking(href), "text/html");
    };
    const auto wheel = [](const std::string& bytes) {
        return HttpsTestServer::respond(200, bytes, "application/octet-stream");
    };
    const QString arrivedBroken = QStringLiteral(
        "The URL import helper did not arrive complete, so Quillmarsh did not install it. Try the link again.");
    const QString notDownloaded
        = QStringLiteral("The URL import helper could not be downloaded. Check the connection and try the link again.");
    const QString notOnIndex = failureCauseKey(FailureCause::helperNotOnIndex);
    struct Case {
        const char* what;
        std::function<void(LocalPackageIndex&)> serve;
        Cause cause;
        QString message;
        QString answer; // a part of what pip, or the application's own check, said
    };
    const std::vector<Case> cases{
        {"the index serves other bytes under the pinned name",
         [&](LocalPackageIndex& index) {
             index.server().expect("GET", LocalPackageIndex::pagePath, page());
             index.server().expect("GET", LocalPackageIndex::wheelPath, wheel(tampered));
         },
         Cause::mismatch, arrivedBroken, QStringLiteral("Expected sha256 ") + m_wheel.sha256()},
        {"the index's page vouches for the other bytes with their own digest",
         [&](LocalPackageIndex& index) {
             index.server().expect("GET", LocalPackageIndex::pagePath,
                                   page(std::string(LocalPackageIndex::wheelPath) + "#sha256=" + sha256Of(tampered)));
             index.server().expect("GET", LocalPackageIndex::wheelPath, wheel(tampered));
         },
         Cause::mismatch, arrivedBroken, QString::fromStdString(sha256Of(tampered))},
        {"the pinned size is not the served wheel's (the application's own check)",
         [&](LocalPackageIndex& index) {
             test::FakeHelperWheel::pin(m_wheel.size() + 1, m_wheel.sha256());
             index.server().expect("GET", LocalPackageIndex::pagePath, page());
             index.server().expect("GET", LocalPackageIndex::wheelPath, wheel(pinned));
         },
         Cause::mismatch, arrivedBroken, QString::number(m_wheel.size())},
        // An index that answers without the pinned release: no connection is at fault.
        {"the index has no page for the helper",
         [](LocalPackageIndex& index) {
             index.server().expect("GET", LocalPackageIndex::pagePath, HttpsTestServer::respond(404, "Not Found"));
         },
         Cause::missing, notOnIndex, QStringLiteral("No matching distribution found for yt-dlp==2026.8.19")},
        {"the index's page lists another release only",
         [&](LocalPackageIndex& index) {
             index.server().expect("GET", LocalPackageIndex::pagePath,
                                   page("/files/yt_dlp-2025.1.1-py3-none-any.whl"));
         },
         Cause::missing, notOnIndex, QStringLiteral("No matching distribution found for yt-dlp==2026.8.19")},
        {"the index has no such file",
         [&](LocalPackageIndex& index) {
             index.server().expect("GET", LocalPackageIndex::pagePath, page());
             index.server().expect("GET", LocalPackageIndex::wheelPath, HttpsTestServer::respond(404, "Not Found"));
         },
         Cause::missing, notOnIndex, QStringLiteral("HTTP error 404")},
        {"the index refuses the wheel",
         [&](LocalPackageIndex& index) {
             index.server().expect("GET", LocalPackageIndex::pagePath, page());
             index.server().expect("GET", LocalPackageIndex::wheelPath, HttpsTestServer::respond(403, "Forbidden"));
         },
         Cause::refused, notDownloaded, QStringLiteral("HTTP error 403")},
        {"the index cannot be reached", [](LocalPackageIndex& index) { index.pointAtNothing(); }, Cause::unreachable,
         notDownloaded, QStringLiteral("No matching distribution found for yt-dlp==2026.8.19")},
    };
    for (const Case& failing : cases) {
        test::FakeHelperWheel::pin(m_wheel.size(), m_wheel.sha256());
        const ProvisionError error = [&] {
            LocalPackageIndex index;
            failing.serve(index);
            return provisionError();
        }();
        EXPECT_EQ(error.message(), failing.message) << failing.what;
        EXPECT_EQ(error.cause(), failing.cause) << failing.what;
        EXPECT_TRUE(error.answer().contains(failing.answer)) << failing.what << ": " << error.answer().toStdString();
        // The registry tests skip on the index's own answer or silence only, with pip's words.
        const auto skipped = test::RealLinkHelper::refusal(error);
        EXPECT_EQ(skipped.has_value(), failing.cause != Cause::mismatch) << failing.what;
        EXPECT_TRUE(!skipped || skipped->endsWith(QStringLiteral("(pip: ") + error.answer() + u')')) << failing.what;
        EXPECT_EQ(readFile(executablePath()), "#!/bin/sh\necho damaged\n") << failing.what;
        EXPECT_TRUE(environments().isEmpty()) << failing.what;
        EXPECT_TRUE(leftovers().isEmpty()) << failing.what << ": " << leftovers().join(u' ').toStdString();
        EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr)) << failing.what;
    }
}

// The system's refusals are told as what they are, never as a missing venv
// module or a lost connection, and leave nothing behind.
TEST_F(YtDlpProvisionerTest, AHelperFolderThatCannotBeWrittenAndAFullDiskAreToldAsSuch)
{
    ASSERT_TRUE(QDir().mkpath(helperFolder()));
    const struct {
        const char* what;
        test::SmallTmpfs::Kind disk;
        FailureCause cause;
        const char* logged;
    } cases[] = {
        // Its install lock cannot be made there: nothing else is tried.
        {"a read-only helper folder", test::SmallTmpfs::Kind::readOnly, FailureCause::helperFolderLocked,
         "yt-dlp install lock could not be opened: "},
        {"a full disk under the helper folder", test::SmallTmpfs::Kind::full, FailureCause::helperDiskFull,
         "yt-dlp environment could not be created: "},
    };
    for (const auto& failing : cases) {
        const test::SmallTmpfs disk(helperFolder(), failing.disk);
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        EXPECT_EQ(failure(), failureCauseKey(failing.cause)) << failing.what;
        EXPECT_TRUE(test::loggedLines().contains(QString::fromUtf8(failing.logged))) << failing.what;
        EXPECT_TRUE(environments().isEmpty()) << failing.what;
        EXPECT_TRUE(leftovers().isEmpty()) << failing.what << ": " << leftovers().join(u' ').toStdString();
        EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr)) << failing.what;
    }
}

TEST_F(YtDlpProvisionerTest, TheRegistryTestsFailOnAWheelThatIsNotThePinnedOneAndSkipOnARefusal)
{
    using test::HttpsTestServer;
    using test::LocalPackageIndex;
    const QByteArray earlierCache = qgetenv("QM_MODEL_CACHE");
    qputenv("QM_MODEL_CACHE", QFile::encodeName(m_scratch.filePath(QStringLiteral("cache"))));
    {
        LocalPackageIndex index;
        index.server().expect("GET", LocalPackageIndex::pagePath,
                              HttpsTestServer::respond(200, LocalPackageIndex::pageLinking(), "text/html"));
        index.server().expect("GET", LocalPackageIndex::wheelPath,
                              HttpsTestServer::respond(200, tamperedCopy(m_wheel.path()), "application/octet-stream"));
        std::optional<QString> skipped;
        EXPECT_NONFATAL_FAILURE(skipped = test::RealLinkHelper::installFresh(), "did not arrive complete");
        EXPECT_FALSE(skipped) << skipped->toStdString();
    }
    {
        LocalPackageIndex index;
        index.server().expect("GET", LocalPackageIndex::pagePath, HttpsTestServer::respond(404, "Not Found"));
        EXPECT_EQ(test::RealLinkHelper::installFresh().value_or(QString()).toStdString(), "the package index has no "
                  "yt-dlp==2026.8.19 (pip: ERROR: No matching distribution found for yt-dlp==2026.8.19)");
    }
    EXPECT_TRUE(environments().isEmpty());
    EXPECT_FALSE(MediaDownloader::ytDlpPath());
    const QDir cache(m_scratch.filePath(QStringLiteral("cache")));
    EXPECT_TRUE(cache.entryList({QStringLiteral("link-helper-*")}, QDir::Dirs).isEmpty())
        << "nothing is kept for the registry tests";
    if (earlierCache.isNull())
        qunsetenv("QM_MODEL_CACHE");
    else
        qputenv("QM_MODEL_CACHE", earlierCache);
}

TEST_F(YtDlpProvisionerTest, AHelperReportingAnotherVersionStaysInstalledAndIsReplacedNextTime)
{
    qputenv("QM_FAKE_HELPER_VERSION", "2026.08.190");
    EXPECT_EQ(failure(), QStringLiteral("The downloaded URL import helper reported an unexpected version, so "
                                        "Quillmarsh did not use it. Try the link again later."));
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("Downloaded yt-dlp reported 2026.08.190, expected 2026.08.19")));
    EXPECT_TRUE(QFileInfo(executablePath()).isExecutable());
    EXPECT_EQ(environments().size(), 1);

    qunsetenv("QM_FAKE_HELPER_VERSION");
    qputenv("QM_FAKE_HELPER_VERSION", "2026.08.20");
    EXPECT_EQ(failure(), QStringLiteral("The downloaded URL import helper reported an unexpected version, so "
                                        "Quillmarsh did not use it. Try the link again later."));
    EXPECT_TRUE(test::loggedLines().contains(
        QStringLiteral("Managed yt-dlp reported 2026.08.20, expected 2026.08.19; refetching the pinned release")));
    qunsetenv("QM_FAKE_HELPER_VERSION");
    EXPECT_EQ(install(), executablePath());
    EXPECT_EQ(environments().size(), 1);
}

TEST_F(YtDlpProvisionerTest, TheRowsCancelEndsTheInstallationAndRemovesWhatItMade)
{
    auto running = start();
    ASSERT_TRUE(QM_PUMP_UNTIL(helperRow() != nullptr));
    const ModelDownloadCenter::Item* row = helperRow();
    EXPECT_EQ(row->displayName, QStringLiteral("URL import helper"));
    EXPECT_EQ(row->note, QStringLiteral("One-time download, about 3 MB"));
    EXPECT_EQ(row->destination, helperFolder());
    EXPECT_FALSE(row->fraction.has_value());
    row->cancel();
    try {
        test::serveMainThreadUntilReady(running);
        ADD_FAILURE() << "the installation went on";
    } catch (const ProvisionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cancelled"));
    }
    EXPECT_FALSE(QFile::exists(executablePath()));
    EXPECT_TRUE(environments().isEmpty());
    EXPECT_TRUE(leftovers().isEmpty());
}

// What an installation that was killed left beside the helper (its
// environment, its staged wheel) goes when the next one starts, even one that
// then fails; folders that only look like them stay.
TEST_F(YtDlpProvisionerTest, WhatAKilledInstallationLeftBesideTheHelperIsRemovedByTheNext)
{
    const QString id = QStringLiteral("0F7C2E9A-5B1D-4C3E-9A8B-7D6E5F4A3B2C");
    const QString killedEnvironment = QStringLiteral("yt-dlp-env-") + id;
    const QString killedStage = QStringLiteral(".yt-dlp-") + id + QStringLiteral(".staged");
    const QString mine = QStringLiteral("yt-dlp-env-mine");
    for (const QString& name : {killedEnvironment + QStringLiteral("/bin"), killedStage, mine})
        ASSERT_TRUE(QDir(helperFolder()).mkpath(name));
    writeFile(QDir(helperFolder()).filePath(killedEnvironment + QStringLiteral("/bin/python3")), "#!/bin/sh\n");
    writeFile(QDir(helperFolder()).filePath(killedStage + QStringLiteral("/yt_dlp-2026.8.19-py3-none-any.whl")), "PK");

    m_wheel.withdraw();
    EXPECT_EQ(failure(), failureCauseKey(FailureCause::helperNotOnIndex));
    EXPECT_EQ(environments().join(u' ').toStdString(), mine.toStdString());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("Removing what an interrupted yt-dlp install left: ")
                                             + killedEnvironment));
    QDir(QDir(helperFolder()).filePath(mine)).removeRecursively();
}

// Another process installing into the same helper folder holds the install
// lock: this call waits, showing the preparation, and starts nothing until the
// other lets go, which the kernel does when that process ends.
TEST_F(YtDlpProvisionerTest, AnInstallationWaitsWhileAnotherProcessHoldsTheInstallLock)
{
    ASSERT_TRUE(QDir().mkpath(helperFolder()));
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/flock"),
                 {QDir(helperFolder()).filePath(QString::fromLatin1(HelperInstallLock::fileName)), QStringLiteral("cat")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(QM_PUMP_UNTIL(!HelperInstallLock(helperFolder()).tryLock() || holder.state() != QProcess::Running));
    ASSERT_EQ(holder.state(), QProcess::Running);

    auto running = start();
    ASSERT_TRUE(QM_PUMP_UNTIL(test::loggedLines().contains(
        QStringLiteral("yt-dlp install waits for another install in ") + helperFolder())));
    EXPECT_EQ(helperRow(), nullptr) << "no download while the other process installs";
    EXPECT_TRUE(environments().isEmpty());
    EXPECT_EQ(takeLines(), QStringList{preparingLine(0)});

    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(test::serveMainThreadUntilReady(running), executablePath());
    EXPECT_EQ(environments().size(), 1);
    EXPECT_EQ(MediaDownloader::ytDlpPath(), executablePath());
}

// Two processes on one home that both find no helper install it in turn: the
// one that waited takes what the other installed, and one whole environment
// is left.
TEST_F(YtDlpProvisionerTest, TwoProcessesInstallInTurnAndLeaveOneWholeEnvironment)
{
    QProcess other;
    ASSERT_NO_FATAL_FAILURE(startOtherInstall(other));
    auto running = start();
    QString ours;
    EXPECT_NO_THROW(ours = test::serveMainThreadUntilReady(running));
    ASSERT_TRUE(other.waitForFinished(120000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(other.readAllStandardOutput()).trimmed(), executablePath());
    EXPECT_EQ(ours, executablePath());
    EXPECT_EQ(environments().size(), 1) << environments().join(u' ').toStdString();
    EXPECT_EQ(MediaDownloader::ytDlpPath(), executablePath()) << "the installation matches its record";
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// The start-up sweep of another process on the same folders (another
// instance, another configuration) runs again and again while a second
// process installs: the install's scratch is held, so it stays, and the
// install completes.
TEST_F(YtDlpProvisionerTest, AnotherProcesssSweepLeavesARunningInstallsScratch)
{
    QProcess other;
    ASSERT_NO_FATAL_FAILURE(startOtherInstall(other));
    ASSERT_TRUE(QM_PUMP_UNTIL(!scratchFolders().isEmpty() || other.state() != QProcess::Running));
    int sweptBeside = 0;
    while (!other.waitForFinished(20)) {
        const bool scratchThere = !scratchFolders().isEmpty();
        sweepTemporaryFiles(0);
        sweptBeside += scratchThere;
    }
    EXPECT_GT(sweptBeside, 0) << "the sweep ran while the scratch was there";
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(other.readAllStandardOutput()).trimmed(), executablePath());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// An install killed while ensurepip's pip runs takes its whole process group
// with it, and the next install removes the scratch it left.
TEST_F(YtDlpProvisionerTest, AKilledInstallsPipDiesWithItAndTheNextInstallRemovesItsScratch)
{
    QProcess other;
    ASSERT_NO_FATAL_FAILURE(startOtherInstall(other));
    QString scratch;
    // Python making the environment, and the pip that ensurepip runs under it.
    ASSERT_TRUE(QM_PUMP_UNTIL(other.state() != QProcess::Running
                                  || (!(scratch = scratchFolders().value(0)).isEmpty() && processesUsing(scratch).size() >= 2),
                              std::chrono::seconds(120)));
    ASSERT_EQ(other.state(), QProcess::Running) << "the install ended before pip ran";
    ::kill(pid_t(other.processId()), SIGKILL);
    other.waitForFinished();
    // Killed with the group, pip is gone at once (2 to 15 ms here); as an
    // orphan it ran on until its next write to the dead pipe, 1 s and more.
    EXPECT_TRUE(QM_PUMP_UNTIL(processesUsing(scratch).isEmpty(), std::chrono::milliseconds(700)))
        << "left running: " << processesUsing(scratch).join(u' ').toStdString();
    ASSERT_EQ(scratchFolders(), QStringList{scratch});

    EXPECT_EQ(install(), executablePath());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("Removed the scratch of 1 interrupted yt-dlp install(s)")));
}

} // namespace
} // namespace qm::YtDlpProvisioner
