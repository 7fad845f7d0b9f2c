// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC);

// Whatever lies under the name is moved as it is, never opened or followed,
// and never over something already set aside.
TEST(UnreadableFile, MovesWhateverIsThereAsideUnderAFreshNameAndFollowsNothing)
{
    QTemporaryDir dir;
    const auto at = [&](const QString& name) { return dir.filePath(name); };
    {
        QFile target(at("target"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("the target");
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo.json")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("loop.json"), at("loop.json")));
    ASSERT_TRUE(QFile::link(at("target"), at("link.json")));
    for (const QString name : {QStringLiteral("fifo.json"), QStringLiteral("loop.json"), QStringLiteral("link.json")}) {
        const QString aside = setAsideUnreadableFile(at(name), now);
        EXPECT_EQ(aside, at(name + QStringLiteral(".corrupt-20260301T102030Z"))) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(at(name)) || QFileInfo(at(name)).isSymLink()) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(at("link.json.corrupt-20260301T102030Z")).isSymLink());
    QFile target(at("target"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("the target"));

    // A second one at the same time takes the next number, inside a folder opened once too.
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (const char* suffix : {"-2", "-3"}) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo.json")).constData(), 0600), 0);
        EXPECT_EQ(setAsideUnreadableFileAt(folder, QStringLiteral("fifo.json"), now),
                  QStringLiteral("fifo.json.corrupt-20260301T102030Z") + QLatin1String(suffix));
    }
    EXPECT_TRUE(setAsideUnreadableFileAt(folder, QStringLiteral("missing.json"), now).isEmpty());
    ::close(folder);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("fifo.json*")}, QDir::AllEntries | QDir::System),
              (QStringList{"fifo.json.corrupt-20260301T102030Z-2", "fifo.json.corrupt-20260301T102030Z-3"}))
        << "the oldest copy goes";
}

// A file damaged again and again leaves the copy just made and the newest
// before it, whatever the clock did meanwhile; the copies of other names, a
// folder set aside and names merely alike stay.
TEST(UnreadableFile, KeepsOnlyTheNewCopyAndTheNewestBeforeIt)
{
    QTemporaryDir dir;
    const auto at = [&](const QString& name) { return dir.filePath(name); };
    const auto write = [&](const QString& name) {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("damaged");
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("store.bin.corrupt-20200101T000000Z")));
    for (const char* other : {"other.bin.corrupt-20200101T000000Z", "store.bin.corrupt-old", "store.bin.corrupt-20200101T000000Z.txt"})
        write(QString::fromLatin1(other));
    const QDateTime times[] = {now, now.addDays(1), now.addDays(2), now.addDays(-5)};
    QString made;
    for (const QDateTime& time : times) {
        write(QStringLiteral("store.bin"));
        made = setAsideUnreadableFile(at("store.bin"), time);
        ASSERT_FALSE(made.isEmpty());
    }
    EXPECT_EQ(made, at("store.bin.corrupt-20260224T102030Z")) << "the clock went back";
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"other.bin.corrupt-20200101T000000Z", "store.bin.corrupt-20200101T000000Z",
                  "store.bin.corrupt-20200101T000000Z.txt", "store.bin.corrupt-20260224T102030Z",
                  "store.bin.corrupt-20260303T102030Z", "store.bin.corrupt-old"}));
}

} // namespace
} // namespace qm
