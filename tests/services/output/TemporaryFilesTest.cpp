// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DownloadedMediaRemoval.h"
#include "services/output/TemporaryFileSweep.h"

#include "core/AppFolders.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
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

} // namespace
} // namespace qm
