// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's install beside another process on the same home: the
// install lock, two installs in turn, another process's sweep of temporary
// files, and an install killed while its pip runs.
#include "services/media/YtDlpProvisionerFixture.h"

#include "services/media/helper/HelperInstallLock.h"
#include "services/output/TemporaryFileSweep.h"
#include "support/LoggedText.h"

#include <csignal>
#include <unistd.h>

namespace qm::YtDlpProvisioner {
namespace {

using namespace provisionerTest;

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
