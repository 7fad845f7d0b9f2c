// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DownloadedMediaRemoval.h"
#include "services/output/TemporaryFileSweep.h"

#include "core/AppFolders.h"
#include "core/OwnedTemporaryFolder.h"
#include "core/TemporaryItemPrefix.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

namespace qm {
namespace {

// Sets the modification time of the item itself (a link, not its target).
void age(const QString& path, qint64 secondsAgo)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - secondsAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

void touch(const QString& path, qint64 secondsAgo = 0)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    age(path, secondsAgo);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(DownloadedMediaRemoval, TakesTheFileAndItsOwnCompanionsButNoOtherDownload)
{
    QTemporaryDir folder;
    const QStringList names{"ostrel-clip.m4a", "ostrel-clip.info.json", "ostrel-clip.m4a.part", "ostrel-clip.part",
        "ostrel-clip.m4a.ytdl", "ostrel-clip.temp", "ostrel-clip2.m4a", "ostrel-clip2.info.json",
        "ostrel-clip.description", "other.m4a"};
    for (const QString& name : names)
        touch(folder.filePath(name));
    // A folder of a companion's name is not a companion file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ostrel-clip.m4a.temp")));

    removeDownloadedMedia(folder.filePath(QStringLiteral("ostrel-clip.m4a")));
    EXPECT_EQ(entries(folder.path()), (QStringList{"ostrel-clip.description", "ostrel-clip.m4a.temp", "ostrel-clip2.info.json",
                                          "ostrel-clip2.m4a", "other.m4a"}));
}

TEST(DownloadedMediaRemoval, ANameWithoutABaseTakesOnlyItself)
{
    QTemporaryDir folder;
    for (const char* name : {".m4a", ".m4a.part", "a.m4a", ".info.json"})
        touch(folder.filePath(QLatin1String(name)));
    removeDownloadedMedia(folder.filePath(QStringLiteral(".m4a")));
    removeDownloadedMedia(QString());
    EXPECT_EQ(entries(folder.path()), (QStringList{".info.json", ".m4a.part", "a.m4a"}));
}

TEST(TemporaryFileSweep, RemovesOnlyPrefixedItemsOldEnough)
{
    const QString folder = appTemporaryFolder();
    ASSERT_FALSE(folder.isEmpty());
    touch(folder + QStringLiteral("/ostrel-old.m4a"), 1801);
    touch(folder + QStringLiteral("/ostrel-fresh.m4a"), 60);
    touch(folder + QStringLiteral("/Ostrel-case.m4a"), 4000);
    touch(folder + QStringLiteral("/keep.m4a"), 4000);
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("ostrel-work/inner")));
    touch(folder + QStringLiteral("/ostrel-work/inner/part.wav"), 4000);
    age(folder + QStringLiteral("/ostrel-work"), 4000);
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/keep.m4a"), folder + QStringLiteral("/ostrel-link")));
    age(folder + QStringLiteral("/ostrel-link"), 4000);

    // The channel batch's sweep keeps what may still be in use.
    EXPECT_EQ(sweepTemporaryFiles(1800), 3);
    EXPECT_EQ(entries(folder), (QStringList{"Ostrel-case.m4a", "keep.m4a", "ostrel-fresh.m4a"}))
        << "a link goes, its target stays";
    // The start-up sweep takes every prefixed item.
    EXPECT_EQ(sweepTemporaryFiles(0), 1);
    EXPECT_EQ(entries(folder), (QStringList{"Ostrel-case.m4a", "keep.m4a"}));
    EXPECT_EQ(sweepTemporaryFiles(0, folder + QStringLiteral("/missing")), 0);
}

// What a killed process leaves: one item of every kind the application makes
// in its temporary folder goes at the next start; names that only look like
// them, what a link points at and what lies beside the folder stay.
TEST(TemporaryFileSweep, TheStartUpSweepTakesALeftoverOfEveryKindAndNothingElse)
{
    const QString folder = appTemporaryFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString id = QStringLiteral("0F7C2E9A-5B1D-4C3E-9A8B-7D6E5F4A3B2C");
    const QStringList ours{
        QStringLiteral("ostrel-") + id + QStringLiteral(".m4a"),
        QStringLiteral("ostrel-comments-") + id,
        QStringLiteral("ostrel-epub-") + id,
        QStringLiteral("quillmarsh-media-") + id + QStringLiteral(".wav"),
        QStringLiteral("quillmarsh-live-a1B2c3.wav"),
        QStringLiteral("quillmarsh-qwen-live-a1B2c3.wav"),
        QStringLiteral("quillmarsh-mlx-audio-") + id + QStringLiteral(".multipart"),
        QStringLiteral("quillmarsh-paired-") + id + QStringLiteral(".jpg"),
    };
    for (const QString& name : ours)
        touch(folder + u'/' + name);
    // A killed helper install's scratch folder, with pip's files in it.
    const QString scratch = QStringLiteral("yt-dlp-") + id;
    ASSERT_TRUE(QDir(folder).mkpath(scratch + QStringLiteral("/tmp/pip-unpack")));
    ASSERT_TRUE(QDir(folder).mkpath(scratch + QStringLiteral("/wheel")));
    touch(folder + u'/' + scratch + QStringLiteral("/tmp/pip-unpack/yt_dlp.whl.part"));
    touch(folder + u'/' + scratch + QStringLiteral("/requirements.txt"));
    // A prefixed link to a folder of the user's: the link goes, the folder stays whole.
    QTemporaryDir elsewhere;
    touch(elsewhere.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder + QStringLiteral("/yt-dlp-link")));
    const QStringList others{QStringLiteral("yt-dlp"), QStringLiteral("Yt-dlp-") + id, QStringLiteral("quillmarsh-notes.txt"),
                             QStringLiteral("Quillmarsh-media-x.wav"), QStringLiteral("x-ostrel-y")};
    for (const QString& name : others)
        touch(folder + u'/' + name);
    const QString beside = QFileInfo(folder).path() + QStringLiteral("/yt-dlp-") + id;
    touch(beside);

    EXPECT_EQ(sweepTemporaryFiles(0), ours.size() + 2);
    QStringList kept = others;
    kept.sort();
    EXPECT_EQ(entries(folder).join(u' ').toStdString(), kept.join(u' ').toStdString());
    EXPECT_EQ(entries(elsewhere.path()), QStringList{QStringLiteral("keep.txt")});
    EXPECT_TRUE(QFile::exists(beside));
    QFile::remove(beside);
    for (const QString& name : others)
        QFile::remove(folder + u'/' + name);
}

// Every prefix the makers name their items with is one the sweep looks for,
// so nothing a killed run made under one of them is left for good.
TEST(TemporaryFileSweep, EveryNamedPrefixIsSwept)
{
    const QStringView named[] = {
        TemporaryItemPrefix::linkDownload,       TemporaryItemPrefix::helperComments,
        TemporaryItemPrefix::unpackedBook,       TemporaryItemPrefix::mediaPreparation,
        TemporaryItemPrefix::sampleRecording,    TemporaryItemPrefix::serverSampleRecording,
        TemporaryItemPrefix::speechServerUpload, TemporaryItemPrefix::pairedImage,
        TemporaryItemPrefix::helperInstallScratch,
    };
    QTemporaryDir folder;
    for (const QStringView prefix : named) {
        const QString path = folder.filePath(prefix.toString() + u"0F7C2E9A"_qs);
        touch(path);
        EXPECT_EQ(sweepTemporaryFiles(0, folder.path()), 1) << prefix.toString().toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

// An owned folder goes by its owner, not by its age: the scratch of a live
// install (this process's here, another process's alike) stays through the
// start-up sweep and the batch's, however old; one whose owner was killed
// goes through both, however fresh.
TEST(TemporaryFileSweep, AFolderALiveProcessHoldsStaysAndOneWhoseOwnerDiedGoes)
{
    const QString folder = appTemporaryFolder();
    const OwnedTemporaryFolder running(QStringLiteral("yt-dlp-"));
    touch(running.path() + QStringLiteral("/requirements.txt"), 4000);
    age(running.path(), 4000);
    for (const double minimumAge : {0.0, 1800.0}) {
        const QString killed = folder + QStringLiteral("/yt-dlp-killed");
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("yt-dlp-killed/tmp")));
        touch(killed + u'/' + QString::fromLatin1(OwnedTemporaryFolder::ownerFileName));
        EXPECT_EQ(sweepTemporaryFiles(minimumAge), 1) << minimumAge;
        EXPECT_EQ(entries(folder), QStringList{QFileInfo(running.path()).fileName()}) << minimumAge;
        EXPECT_TRUE(QFile::exists(running.path() + QStringLiteral("/requirements.txt"))) << minimumAge;
    }
}

// A folder a killed maker left half-made (under its hidden name) goes once it
// is a minute old, at any minimum age; a fresh one, which may still be in its
// maker's hands, stays, and so does a hidden file of a prefixed name.
TEST(TemporaryFileSweep, AHalfMadeFolderOfAMinuteAgoGoesAndAFreshOneStays)
{
    const QString folder = appTemporaryFolder();
    for (const double minimumAge : {0.0, 1800.0}) {
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral(".yt-dlp-half/tmp")));
        age(folder + QStringLiteral("/.yt-dlp-half"), 120);
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral(".ostrel-now")));
        touch(folder + QStringLiteral("/.ostrel-file"), 4000);
        EXPECT_EQ(sweepTemporaryFiles(minimumAge), 1) << minimumAge;
        EXPECT_EQ(entries(folder), (QStringList{".ostrel-file", ".ostrel-now"})) << minimumAge;
        QDir(folder + QStringLiteral("/.ostrel-now")).removeRecursively();
        QFile::remove(folder + QStringLiteral("/.ostrel-file"));
    }
}

} // namespace
} // namespace qm
