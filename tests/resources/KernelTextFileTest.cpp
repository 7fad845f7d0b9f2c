// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/KernelTextFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace qm {
namespace {

QByteArray pattern(qint64 size)
{
    QByteArray bytes(qsizetype(size), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

TEST(KernelTextFileTest, ReadsAFileWholeUpToTheCapAndNothingPastIt)
{
    QTemporaryDir folder;
    struct Case {
        qint64 size;
        qint64 expected;
    };
    // Empty, one byte, several read chunks with a short last one, exactly the
    // cap, and past it.
    const Case cases[] = {{0, 0},
                          {1, 1},
                          {10'001, 10'001},
                          {maximumKernelTextFileBytes, maximumKernelTextFileBytes},
                          {maximumKernelTextFileBytes + 4'097, maximumKernelTextFileBytes}};
    for (const Case& c : cases) {
        const QString path = folder.filePath(QStringLiteral("file-%1").arg(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pattern(c.size));
        file.close();
        const std::optional<QByteArray> text = readKernelTextFile(path);
        ASSERT_TRUE(text) << c.size;
        EXPECT_EQ(*text, pattern(c.expected)) << c.size;
    }
    EXPECT_FALSE(readKernelTextFile(folder.filePath(QStringLiteral("missing"))));
}

TEST(KernelTextFileTest, ReadsAProcFileThatReportsNoSize)
{
    // The kernel reports a size of 0 for its files; the text is there anyway.
    const std::optional<QByteArray> text = readKernelTextFile(QStringLiteral("/proc/self/stat"));
    ASSERT_TRUE(text);
    EXPECT_GT(text->size(), 0);
}

} // namespace
} // namespace qm
