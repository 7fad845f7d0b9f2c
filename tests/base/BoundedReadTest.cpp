// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/BoundedRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// ADD_FAILURE records the failure without returning, and ASSERT_TRUE cannot be used in a function
// that returns a value. The read therefore still runs on a file that did not open.
std::optional<QByteArray> readFileAtMost(const QString& path, qint64 maximumBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot open " << path.toStdString();
    return readAtMost(file, maximumBytes);
}

TEST(BoundedRead, ReadsFilesUpToTheLimitAndRefusesLargerOnes)
{
    // Sizes around the limit and around the internal block of 64 KiB.
    struct Case {
        qint64 size;
        qint64 limit;
        bool read;
    };
    // The limit is inclusive: 10 bytes pass a limit of 10 and 11 do not. The same step is tried at
    // 65,536, the block size, and at 200,000, which takes several blocks.
    const Case cases[] = {
        {0, 0, true},          {0, 10, true},          {10, 10, true},
        {11, 10, false},       {65'536, 65'536, true}, {65'537, 65'536, false},
        {200'000, 200'000, true}, {200'000, 199'999, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("file-%1").arg(c.size));
        // The last byte differs from the rest, so a read that loses or repeats the end of the file
        // does not compare equal. An empty array has no last byte to set, hence the check.
        QByteArray content(qsizetype(c.size), 'x');
        if (!content.isEmpty())
            content.back() = 'z';
        {
            // The inner scope closes the file, which flushes the buffered bytes to disk before the
            // reads below open it again.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const std::optional<QByteArray> bytes = readFileAtMost(path, c.limit);
        EXPECT_EQ(bytes.has_value(), c.read) << c.size << " bytes, limit " << c.limit;
        if (bytes && c.read)
            EXPECT_EQ(*bytes, content);
        // The head of the same file is what lies within the limit, whatever lies past it.
        EXPECT_EQ(readRegularFileHead(path, c.limit, FinalLink::refuse), content.left(qsizetype(c.limit)))
            << c.size << " bytes, limit " << c.limit;
    }
}

TEST(BoundedRead, RefusesAnEndlessDeviceInsteadOfFillingMemory)
{
    // /dev/zero reports no size and never ends: only the limit stops the read.
    EXPECT_FALSE(readFileAtMost(QStringLiteral("/dev/zero"), 1'000'000).has_value());
}

TEST(BoundedRead, ReadsWhatIsLeftFromTheCurrentPosition)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("partly-read"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("header:body");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Taking "header:" leaves 4 of the 11 bytes. A limit of 4 then suffices, so it applies to the
    // bytes still to come and not to the file's size.
    file.read(7);
    EXPECT_EQ(readAtMost(file, 4), QByteArray("body"));
}

TEST(BoundedRead, OpensOnlyRegularFilesAndNeverWaitsOnWhatLiesAtThePath)
{
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
    {
        QFile file(at("record"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("record");
    }
    // A FIFO without a writer blocks an ordinary open for reading, so a reader that did not guard
    // against this would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(at("fifo"), at("link to fifo")));
    ASSERT_TRUE(QFile::link(at("record"), at("link to record")));
    // A link to itself never resolves, so following it has to end in an error.
    ASSERT_TRUE(QFile::link(at("loop"), at("loop")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("link to zero")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    struct Case {
        const char* name;
        FinalLink link;
        bool read;
    };
    // Following a link is allowed when it ends at a regular file. A FIFO, a device or a folder is
    // refused even under "follow", directly or behind a link.
    const Case cases[] = {
        {"record", FinalLink::refuse, true},          {"link to record", FinalLink::follow, true},
        {"link to record", FinalLink::refuse, false}, {"fifo", FinalLink::follow, false},
        {"link to fifo", FinalLink::follow, false},   {"loop", FinalLink::follow, false},
        {"link to zero", FinalLink::follow, false},   {"folder", FinalLink::follow, false},
        {"missing", FinalLink::follow, false},
    };
    // By path, and by name inside the folder opened once.
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (const Case& c : cases) {
        QString failure;
        // The limit of 100 is far above the 6 bytes of "record", so size is never the reason for a
        // refusal in this loop.
        const std::optional<QByteArray> bytes = readRegularFile(at(c.name), 100, c.link, &failure);
        // An empty optional compares unequal to any byte array, so a refused read counts as false
        // here. The failure text is set exactly when the read is refused.
        EXPECT_EQ(bytes == QByteArray("record"), c.read) << c.name;
        EXPECT_EQ(failure.isEmpty(), c.read) << c.name;
        QString failureAt;
        EXPECT_EQ(readRegularFileHead(at(c.name), 100, c.link), bytes) << c.name;
        // The read by name inside the open folder must agree with the read by path, down to the
        // wording of the failure.
        const std::optional<QByteArray> bytesAt = readRegularFileAt(folder, QString::fromUtf8(c.name), 100, c.link, &failureAt);
        EXPECT_EQ(bytesAt, bytes) << c.name;
        EXPECT_EQ(failureAt, failure) << c.name;
    }
    ::close(folder);
    QString failure;
    // The file holds 6 bytes, one more than the limit, so this refusal is about size alone.
    EXPECT_FALSE(readRegularFile(at("record"), 5, FinalLink::refuse, &failure));
    EXPECT_EQ(failure, QStringLiteral("larger than 5 bytes"));
}

} // namespace
} // namespace qm
