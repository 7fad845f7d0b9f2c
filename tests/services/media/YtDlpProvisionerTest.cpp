// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's install from the pinned wheel: once for every caller, its
// checks of what is installed, of the version the helper reports, the row's
// cancel and what a killed install left.
#include "services/media/YtDlpProvisionerFixture.h"

#include "core/FailureCause.h"
#include "support/LoggedText.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::YtDlpProvisioner {
namespace {

using namespace provisionerTest;

// Both calls run on workers and append to the same line list, so the counts below cover the two
// together. The call that waits finds the finished environment and checks it rather than building
// a second one.
TEST_F(YtDlpProvisionerTest, TwoCallsInstallThePinnedWheelOnceAndALaterCallOnlyChecksIt)
{
    // Both must be started before the main thread begins serving. Serving the first also runs what
    // the second posts, while a plain blocking get() would leave the workers without an event
    // loop.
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
    // The mask 07777 drops the file type bits but keeps setuid, setgid and sticky, so the launcher
    // must have exactly 0755 and no special bit.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(executablePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755);
    EXPECT_EQ(runs().value(0), QStringLiteral("--ignore-config --no-plugin-dirs --no-update --version"));
    EXPECT_EQ(MediaDownloader::ytDlpPath(), executablePath());

    // A later call checks what is there: one status line, no row, no run of
    // pip, and an earlier updater's record is deleted.
    writeFile(updateRecordPath(), "{}");
    // The first row's removal is only posted, so it has to be pumped away here. Otherwise the null
    // check after the install could meet the old row instead of showing that the later call added
    // none.
    EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr));
    // With the wheel gone a reinstall would fail, so success now means that the existing
    // environment was accepted.
    m_wheel.withdraw();
    EXPECT_EQ(install(), executablePath());
    EXPECT_EQ(takeLines(), QStringList{readyLine()});
    EXPECT_EQ(helperRow(), nullptr);
    EXPECT_FALSE(QFile::exists(updateRecordPath()));
    // The helper's own spelling pads the month (2026.08.19), while the dist-info folder above
    // carries the wheel's unpadded form (2026.8.19).
    EXPECT_EQ(cachedVersion(), QStringLiteral("2026.08.19"));
}

// Each change is applied alone and undone before the next, so a refusal can only come from that
// change. Acceptance after the undo shows that restored content is enough, even though the file
// was written anew.
TEST_F(YtDlpProvisionerTest, AnInstallationChangedInAnyWayIsRefusedAndTheNextCallReinstallsIt)
{
    ASSERT_EQ(install(), executablePath());
    const QString environment = environments().value(0);
    const QString main = sitePackages() + QStringLiteral("/yt_dlp/__main__.py");
    const QString python = QDir(helperFolder()).filePath(environment + QStringLiteral("/bin/python3"));
    // The originals are read while the installation is still intact, since the undo steps write
    // them back.
    const QByteArray launcher = readFile(executablePath());
    const QByteArray code = readFile(main);
    const QString added = sitePackages() + QStringLiteral("/sitecustomize.py");
    const QString link = QFile::symLinkTarget(python);
    // The lambdas capture the test's locals by reference, so a Change is usable only within this
    // test.
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    // Several changes leave a helper that would still run: an appended "#" is just a Python
    // comment, and swapping "-I -B" for "-B -I" keeps both the meaning and the length. Only a
    // comparison of content notices them.
    const std::vector<Change> changes{
        {"a byte of the package", [&] { writeFile(main, code + "#"); }, [&] { writeFile(main, code); }},
        {"a file added where Python loads it", [&] { writeFile(added, "import os\n"); }, [&] { QFile::remove(added); }},
        {"a file removed", [&] { QFile::remove(main); }, [&] { writeFile(main, code); }},
        {"the launcher", [&] { writeFile(executablePath(), QByteArray(launcher).replace("-I -B", "-B -I")); },
         [&] { writeFile(executablePath(), launcher); }},
        {"the interpreter link",
         [&] {
             // symlink() fails on an existing name, so the old link goes first. The new target is
             // a real executable, so the link is not simply broken.
             QFile::remove(python);
             ASSERT_EQ(::symlink("/bin/true", QFile::encodeName(python).constData()), 0);
         },
         [&] {
             // QFile::link takes the target first and does not overwrite an existing name.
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
    // Drops the first install's lines, so that the first line read below belongs to the reinstall.
    takeLines();
    EXPECT_EQ(install(), executablePath());
    EXPECT_TRUE(test::loggedLines().contains(
        QStringLiteral("Managed yt-dlp failed integrity verification; replacing it with the pinned release")));
    EXPECT_EQ(takeLines().value(0), preparingLine(0));
    EXPECT_EQ(environments().size(), 1);
    // One environment under a different name means the old one was replaced, not repaired in
    // place.
    EXPECT_NE(environments().value(0), environment) << "the damaged environment is gone";
    EXPECT_EQ(MediaDownloader::ytDlpPath(), executablePath());
}

TEST_F(YtDlpProvisionerTest, AHelperReportingAnotherVersionStaysInstalledAndIsReplacedNextTime)
{
    // The reported text begins with the expected 2026.08.19, so a comparison by prefix would let
    // it through; the whole version has to match.
    qputenv("QM_FAKE_HELPER_VERSION", "2026.08.190");
    EXPECT_EQ(failure(), QStringLiteral("The downloaded URL import helper reported an unexpected version, so "
                                        "Quillmarsh did not use it. Try the link again later."));
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("Downloaded yt-dlp reported 2026.08.190, expected 2026.08.19")));
    EXPECT_TRUE(QFileInfo(executablePath()).isExecutable());
    EXPECT_EQ(environments().size(), 1);

    qunsetenv("QM_FAKE_HELPER_VERSION");
    // This call starts from an installed helper with the wrong version, so it fetches again. The
    // fresh copy reports 2026.08.20 as well, which ends in the same failure as before.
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
    // This points into the center's own list, so the row is read and cancelled before the event
    // loop runs again and can remove it.
    const ModelDownloadCenter::Item* row = helperRow();
    EXPECT_EQ(row->displayName, QStringLiteral("URL import helper"));
    EXPECT_EQ(row->note, QStringLiteral("One-time download, about 3 MB"));
    EXPECT_EQ(row->destination, helperFolder());
    EXPECT_FALSE(row->fraction.has_value());
    row->cancel();
    try {
        // Cancelling does not throw here; the worker's ProvisionError travels through the future
        // and is rethrown by this call.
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
    // What is removed is told by the shape of its name: this id has the form of a UUID, while
    // "mine" below does not and so must survive.
    const QString id = QStringLiteral("0F7C2E9A-5B1D-4C3E-9A8B-7D6E5F4A3B2C");
    const QString killedEnvironment = QStringLiteral("yt-dlp-env-") + id;
    const QString killedStage = QStringLiteral(".yt-dlp-") + id + QStringLiteral(".staged");
    const QString mine = QStringLiteral("yt-dlp-env-mine");
    for (const QString& name : {killedEnvironment + QStringLiteral("/bin"), killedStage, mine})
        ASSERT_TRUE(QDir(helperFolder()).mkpath(name));
    writeFile(QDir(helperFolder()).filePath(killedEnvironment + QStringLiteral("/bin/python3")), "#!/bin/sh\n");
    writeFile(QDir(helperFolder()).filePath(killedStage + QStringLiteral("/yt_dlp-2026.8.19-py3-none-any.whl")), "PK");

    // Makes the install fail, which shows that the clean-up does not depend on a successful
    // outcome.
    m_wheel.withdraw();
    EXPECT_EQ(failure(), failureCauseKey(FailureCause::helperNotOnIndex));
    EXPECT_EQ(environments().join(u' ').toStdString(), mine.toStdString());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("Removing what an interrupted yt-dlp install left: ")
                                             + killedEnvironment));
    // The install leaves this folder alone, so the test deletes it itself.
    QDir(QDir(helperFolder()).filePath(mine)).removeRecursively();
}

} // namespace
} // namespace qm::YtDlpProvisioner
