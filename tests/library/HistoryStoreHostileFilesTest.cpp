// SPDX-License-Identifier: GPL-3.0-or-later
// The library's first load against whatever else lies in its folder under a
// record's name, and the leftovers of saves that a killed run did not finish.
#include "HistoryStoreFixture.h"

#include "base/AtomicFile.h"
#include "support/LoggedText.h"
#include "support/OrphanedTemporaryFiles.h"
#include "support/ResultWithin.h"

#include <QCryptographicHash>

#include <chrono>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// What a file is, as far as a reader could change it: its type, size and
// times, where a link leads, and the bytes of a regular file.
QByteArray fingerprint(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0)
        return "<missing>";
    QByteArray result = QByteArray::number(status.st_mode) + ' ' + QByteArray::number(qint64(status.st_size)) + ' '
        + QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(status.st_mtim.tv_nsec));
    if (S_ISLNK(status.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(native.constData(), target, sizeof target);
        result += " -> " + QByteArray(target, int(std::max<ssize_t>(length, 0)));
    } else if (S_ISREG(status.st_mode)) {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        result += ' ' + hash.result().toHex();
    }
    return result;
}

using HistoryStoreHostileFiles = HistoryStoreFixture;

TEST_F(HistoryStoreHostileFiles, FirstLoadListsTheRecordsAndLeavesEverythingElseUntouched)
{
    const HistoryItem a = stored(item("A", 300));
    const HistoryItem b = stored(item("B", 200));
    const QString elsewhere = home + "/elsewhere";
    QDir().mkpath(elsewhere);
    const HistoryItem linked = item("linked", 100);
    historyfile::writeItemFile(elsewhere, linked);
    const auto in = [&](const char* name) { return directory + u'/' + QString::fromUtf8(name); };

    // Each entry carries a record's extension; none but the copies is a record to list.
    ASSERT_EQ(::mkfifo(QFile::encodeName(in("fifo.json")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(elsewhere + "/pipe").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(elsewhere + "/pipe", in("fifo-link.json")));
    ASSERT_TRUE(QFile::link(in("loop.json"), in("loop.json")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), in("zero.json")));
    ASSERT_TRUE(QDir().mkpath(in("folder.json")));
    {
        QFile huge(in("huge.json"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(130LL * 1024 * 1024)); // sparse: past the record cap without filling the disk
    }
    const QByteArray undecodable = QFile::encodeName(directory) + "/\xff\xfe record.json";
    {
        const QByteArray record = historyfile::encode(item("undecodable name", 50), true);
        QFile file;
        const int fd = ::open(undecodable.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        file.write(record);
    }
    QFile::copy(historyfile::filePath(directory, a.id), in("") + historyfile::fileName(a.id).chopped(5) + " (copy).json");
    ASSERT_TRUE(QFile::link(historyfile::filePath(elsewhere, linked.id), in("linked copy.json")));

    std::map<QString, QByteArray> before;
    const QStringList bad{in("fifo.json"), in("fifo-link.json"), elsewhere + "/pipe", in("loop.json"), in("zero.json"),
                          in("folder.json"), in("huge.json"), QFile::decodeName(undecodable)};
    for (const QString& path : bad)
        before[path] = fingerprint(path);

    const auto started = std::chrono::steady_clock::now();
    const auto loaded = resultWithin(10s, [directory = directory] { return HistoryStore::loadItems(directory); });
    ASSERT_TRUE(loaded.has_value()) << "the load hangs";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

    QStringList listed;
    for (const HistoryItem& one : *loaded)
        listed.append(one.sourceName);
    listed.sort();
    // A conflict copy is a second file of the same record: both are listed, as
    // two files holding one id always are; a linked record is read where it leads.
    EXPECT_EQ(listed, (QStringList{"A", "A", "B", "linked"}));
    for (const QString& path : bad)
        EXPECT_EQ(fingerprint(path), before[path]) << path.toStdString();
    struct stat status {};
    EXPECT_EQ(::lstat(undecodable.constData(), &status), 0) << "a name that is not UTF-8 stays";

    const QString log = loggedLines();
    for (const char* name : {"fifo.json", "fifo-link.json", "loop.json", "zero.json", "huge.json"})
        EXPECT_EQ(log.count(QStringLiteral("skipped %1:").arg(QLatin1String(name))), 1) << name;
}

TEST_F(HistoryStoreHostileFiles, StartRemovesOnlyTheWriterTemporariesOfAnEarlierRun)
{
    const HistoryItem kept = stored(item("kept", 100));
    const QString channel = mirrorRoot + "/Channel";
    QDir().mkpath(channel);
    // Leftovers of killed saves: a record, a readable copy in the mirror root
    // and one in a channel folder, each holding a whole transcript.
    const QStringList orphans{
        leftoversOfAKilledWriteIn(historyfile::filePath(directory, kept.id)),
        leftoversOfAKilledWriteIn(mirrorRoot + "/kept.txt"),
        leftoversOfAKilledWriteIn(channel + "/01 - kept.txt"),
    };
    // Entries that only look like leftovers, or that a sweep must not follow.
    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QStringList lookalikes{
        directory + "/." + historyfile::fileName(kept.id) + '.' + id.toUpper() + ".tmp",
        directory + "/.json." + id.left(31) + ".tmp",
        directory + "/notes." + id + ".tmp",
        mirrorRoot + "/.kept.txt." + id + ".tmp.keep",
    };
    for (const QString& path : lookalikes)
        writeFile(path, "mine");
    const QString linkedTemporary = directory + "/.x.json." + QString(32, u'1') + ".tmp";
    ASSERT_TRUE(QFile::link(lookalikes.first(), linkedTemporary));
    const QString linkedChannel = home + "/linked-channel";
    QDir().mkpath(linkedChannel);
    const QString outside = leftoversOfAKilledWriteIn(linkedChannel + "/02 - kept.txt");
    ASSERT_TRUE(QFile::link(linkedChannel, mirrorRoot + "/Linked"));

    const auto store = loadedStore();

    for (const QString& orphan : orphans)
        EXPECT_FALSE(QFileInfo::exists(orphan)) << orphan.toStdString();
    for (const QString& path : lookalikes + QStringList{linkedTemporary, outside})
        EXPECT_TRUE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << path.toStdString();
    EXPECT_EQ(names(*store), QStringList{"kept"});
}

TEST_F(HistoryStoreHostileFiles, ATemporaryOfThisRunIsNotSwept)
{
    // A save of this run may be between writing its temporary and renaming it.
    QDir().mkpath(directory);
    const auto storeStarted = fileStampNow();
    const QString inFlight = directory + "/.record.json." + QString(32, u'a') + ".tmp";
    writeFile(inFlight, "being written");
    EXPECT_EQ(removeOrphanedTemporaryFilesIn(directory, storeStarted), 0);
    EXPECT_TRUE(QFileInfo::exists(inFlight));
    EXPECT_EQ(removeOrphanedTemporaryFilesIn(directory, fileStampNow() + 1s), 1);
}

} // namespace
} // namespace qm::test
