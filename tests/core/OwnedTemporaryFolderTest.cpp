// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/OwnedTemporaryFolder.h"

#include "core/AppFolders.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace qm {
namespace {

using Ownership = OwnedTemporaryFolder::Ownership;

// Exercises the ownership rules of a temporary folder: it is made under a prefix, a lock on its
// owner file marks it as held, and a sweep by prefix takes the ones nobody holds. The helpers
// build the same layout by hand, and a child flock process plays the part of a second instance.
// Counts and listings in the application's temporary folder are exact, so the tests rely on
// nothing else lying there.
QString ownerFile(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(OwnedTemporaryFolder::ownerFileName));
}

void writeFile(const QString& path, const QByteArray& bytes = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void makeOld(const QString& path)
{
    // An hour back for both access and modification time, so a half-made folder counts as
    // abandoned rather than still being set up.
    const utimbuf old{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &old), 0);
}

// Another process holding `folder`'s owner file, as another instance of the
// application would while its run lasts.
class OtherOwner {
public:
    explicit OtherOwner(const QString& folder)
    {
        // -o: the lock is flock's own, not its command's, and goes with it.
        m_process.start(QStringLiteral("/usr/bin/flock"), {QStringLiteral("-o"), ownerFile(folder), QStringLiteral("cat")});
        EXPECT_TRUE(m_process.waitForStarted());
        // A started child has not necessarily taken the lock yet, so wait until the lock is seen.
        // The wait also ends if the child exits, so a flock that fails does not use up the whole
        // time.
        EXPECT_TRUE(QM_PUMP_UNTIL(OwnedTemporaryFolder::ownershipOf(folder) == Ownership::held
                                  || m_process.state() != QProcess::Running));
    }
    ~OtherOwner() { end(); }
    void end()
    {
        // Killing flock frees the lock because -o kept the descriptor from cat. The destructor
        // calls this again after an explicit end and then finds no running process.
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// The folder exists under its prefix from the start, is held while the object
// lives, names its maker, and goes with the object.
TEST(OwnedTemporaryFolder, IsHeldUnderItsNameWhileItLivesAndGoesWithIt)
{
    // Declared outside the block so the path can still be looked up once the object is gone.
    QString path;
    {
        const OwnedTemporaryFolder folder(QStringLiteral("yt-dlp-"));
        path = folder.path();
        EXPECT_EQ(QFileInfo(path).path(), appTemporaryFolder());
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("yt-dlp-")));
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_EQ(OwnedTemporaryFolder::ownershipOf(path), Ownership::held) << "held against this process too";
        QFile owner(ownerFile(path));
        ASSERT_TRUE(owner.open(QIODevice::ReadOnly));
        EXPECT_EQ(owner.readAll().trimmed().toLongLong(), qint64(::getpid()));
        // The prefix matches this folder, so it is the held lock that keeps the sweep from taking
        // it.
        EXPECT_EQ(OwnedTemporaryFolder::removeUnheld(QStringLiteral("yt-dlp-")), 0);
        EXPECT_TRUE(QFileInfo::exists(path));
        // Nothing half-made stays beside it.
        EXPECT_EQ(QDir(appTemporaryFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(path).fileName()});
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

// What each kind of item reads as, and what removeUnheld takes: only the
// folders whose owner is gone and the half-made ones of a minute ago.
TEST(OwnedTemporaryFolder, RemovesOnlyTheFoldersNoLiveProcessHolds)
{
    const QDir parent(appTemporaryFolder());
    // Makes a folder by hand with no lock on it. With an owner file it is in the state a killed
    // process leaves: a process number is written there, but nobody holds the file.
    const auto folder = [&](const QString& name, bool withOwner) {
        EXPECT_TRUE(parent.mkpath(name));
        if (withOwner)
            writeFile(ownerFile(parent.filePath(name)), "4242\n");
        return parent.filePath(name);
    };
    const QString heldElsewhere = folder(QStringLiteral("yt-dlp-held"), true);
    const QString ownerGone = folder(QStringLiteral("yt-dlp-killed"), true);
    const QString noOwner = folder(QStringLiteral("yt-dlp-earlier"), false);
    const QString halfMadeOld = folder(QStringLiteral(".yt-dlp-half"), false);
    // Its twin below, with the same leading dot, stays fresh, so the pair shows that age decides
    // whether a half-made folder goes.
    makeOld(halfMadeOld);
    const QString halfMadeNow = folder(QStringLiteral(".yt-dlp-now"), false);
    const QString otherPrefix = folder(QStringLiteral("ostrel-killed"), true);
    const QString file = parent.filePath(QStringLiteral("yt-dlp-file"));
    writeFile(file);
    const QString link = parent.filePath(QStringLiteral("yt-dlp-link"));
    ASSERT_EQ(::symlink(QFile::encodeName(noOwner).constData(), QFile::encodeName(link).constData()), 0);
    OtherOwner other(heldElsewhere);

    const struct {
        QString path;
        Ownership ownership;
        bool removed;
    } cases[] = {
        {heldElsewhere, Ownership::held, false}, {ownerGone, Ownership::unheld, true},
        {noOwner, Ownership::unowned, false},    {halfMadeOld, Ownership::unowned, true},
        {halfMadeNow, Ownership::unowned, false}, {otherPrefix, Ownership::unheld, false},
        {file, Ownership::unowned, false},       {link, Ownership::unowned, false},
    };
    for (const auto& item : cases)
        EXPECT_EQ(OwnedTemporaryFolder::ownershipOf(item.path), item.ownership) << item.path.toStdString();
    // Two go: the unheld folder with this prefix and the aged half-made one. The ostrel folder is
    // just as unheld but stays, because the sweep was asked for another prefix.
    EXPECT_EQ(OwnedTemporaryFolder::removeUnheld(QStringLiteral("yt-dlp-")), 2);
    // exists() follows a link to its target, so the isSymLink test lets the link itself count as
    // present.
    for (const auto& item : cases)
        EXPECT_EQ(QFileInfo(item.path).exists() || QFileInfo(item.path).isSymLink(), !item.removed)
            << item.path.toStdString();

    // Once the other process ends, its folder is free to take.
    other.end();
    EXPECT_EQ(OwnedTemporaryFolder::ownershipOf(heldElsewhere), Ownership::unheld);
    EXPECT_EQ(OwnedTemporaryFolder::removeUnheld(QStringLiteral("yt-dlp-")), 1);
    EXPECT_FALSE(QFileInfo::exists(heldElsewhere));
}

// A failed creation leaves the constructor as a std::system_error whose code keeps the errno value
// and whose text contains the parent path.
TEST(OwnedTemporaryFolder, AFolderThatCannotBeMadeThrowsNamingItsPlace)
{
    QTemporaryDir parent;
    // Read and search without write for the owner, so making an entry inside is refused with
    // EACCES.
    ASSERT_EQ(::chmod(QFile::encodeName(parent.path()).constData(), 0500), 0);
    if (::access(QFile::encodeName(parent.path()).constData(), W_OK) == 0)
        GTEST_SKIP() << "root writes a read-only folder";
    try {
        const OwnedTemporaryFolder folder(QStringLiteral("yt-dlp-"), parent.path());
        ADD_FAILURE() << "made in a read-only folder";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EACCES);
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(parent.path()));
    }
    ::chmod(QFile::encodeName(parent.path()).constData(), 0700);
}

} // namespace
} // namespace qm
