// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/VoiceRuntimeInstallEstimate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Tests the progress estimate for installing the voice runtime, which draws on two signals:
// package folders found against the number of pinned requirements, and growth of pip's cache since
// a baseline. The helpers lay out small fake trees in temporary directories, so no real install is
// run. Line counting and cache measuring, which supply such inputs, have tests of their own.
void writeFile(const QString& path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// The folders stay empty: their names alone are what gets counted.
void makeDistInfos(const QString& sitePackages, int count)
{
    for (int i = 0; i < count; ++i)
        QDir().mkpath(sitePackages + QStringLiteral("/package%1-1.0.dist-info").arg(i));
}

TEST(VoiceRuntimeInstallEstimate, CountsOnlyPinnedRequirementLines)
{
    // A pin counts with a trailing backslash or a leading tab, but an indented comment does not,
    // even with "==" in it. "loose>=1.0" fixes no version, so the third text gives 1.
    const std::pair<QString, int> locks[] = {
        {u"# generated\nnumpy==2.1.0\n\ntorch==2.5.1 \\\n"_qs, 2},
        {u"# a\n# b\n# c\n\n\n"_qs + u"pkg==1.0\n"_qs.repeated(40), 40},
        {u"  # old==1.0\n\tkept==2.0\nloose>=1.0\n"_qs, 1},
        {QString(), 0},
    };
    for (const auto& [text, count] : locks)
        EXPECT_EQ(pinnedRequirementCount(text), count) << text.toStdString();
}

// The estimate is the larger of the installed share and the cache growth,
// never below 0 and never past 0.97.
TEST(VoiceRuntimeInstallEstimate, TakesTheLargerSignalAndStopsShortOfTheEnd)
{
    QTemporaryDir runtime;
    // The two interpreter folders hold 1 and 2 packages. With 4 expected the share is 2/4 = 0.5,
    // not 3/4, because the folders are not added up. The two folders made after them must not
    // count.
    makeDistInfos(runtime.filePath(u"lib/python3.11/site-packages"_qs), 1);
    makeDistInfos(runtime.filePath(u"lib/python3.12/site-packages"_qs), 2);
    QDir().mkpath(runtime.filePath(u"lib/python3.12/site-packages/not-a-package"_qs));
    QDir().mkpath(runtime.filePath(u"lib/pkgconfig"_qs));

    struct Case {
        const char* what;
        int expected;
        qint64 baseline;
        qint64 now;
        double estimate;
    };
    // Cache growth is measured against 300,000,000 bytes: 240,000,000 gives 0.8, and 450,000,000
    // would give 1.5 but stops at 0.97. With 0 packages expected there is no share to divide, so
    // the cache alone decides.
    const Case cases[] = {
        {"the fuller interpreter folder counts", 4, 0, 0, 0.5},
        {"cache growth beats the packages", 4, 1'000, 1'000 + 240'000'000, 0.8},
        {"450 MB of growth is capped", 4, 0, 450'000'000, 0.97},
        {"a shrinking cache counts 0", 4, 900'000'000, 100'000'000, 0.5},
        {"no pinned list: only the cache moves", 0, 0, 150'000'000, 0.5},
        {"every package installed is still capped", 2, 0, 0, 0.97},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(runtimeInstallProgress(runtime.path(), c.expected, c.baseline, c.now), c.estimate) << c.what;
    EXPECT_DOUBLE_EQ(runtimeInstallProgress(runtime.filePath(u"absent"_qs), 4, 0, 0), 0.0);
}

// The cache is measured by the blocks its files occupy, so a sparse file
// weighs what it holds; hidden files and folders are left out.
TEST(VoiceRuntimeInstallEstimate, PipCacheCountsAllocatedBlocksOfVisibleFiles)
{
    QTemporaryDir cache;
    writeFile(cache.filePath(u"http-v2/a/b/wheel"_qs), 100'000);
    const qint64 visible = pipCacheSize(cache.path());
    // Files occupy whole blocks, so the size may exceed the bytes written; the test therefore sets
    // bounds instead of an exact value.
    EXPECT_GE(visible, 100'000);
    EXPECT_LT(visible, 200'000);

    writeFile(cache.filePath(u".lock"_qs), 100'000);
    writeFile(cache.filePath(u".hidden/blob"_qs), 100'000);
    QFile sparse(cache.filePath(u"http-v2/sparse"_qs));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Gives the file a length of 1 GiB without writing data, so adding up file lengths would break
    // the bound below.
    ASSERT_TRUE(sparse.resize(1LL << 30));
    sparse.close();
    // Counting either hidden file would add at least 100,000 bytes and reach this limit.
    EXPECT_LT(pipCacheSize(cache.path()), visible + 100'000);
    EXPECT_EQ(pipCacheSize(cache.filePath(u"absent"_qs)), 0);

    // Without an argument, pipCacheSize looks in the "pip" folder under XDG_CACHE_HOME, so the
    // variable must be set before those calls.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    writeFile(cache.filePath(u"pip/wheels/x"_qs), 50'000);
    EXPECT_EQ(pipCacheSize(), pipCacheSize(cache.filePath(u"pip"_qs)));
    EXPECT_GE(pipCacheSize(), 50'000);
}

} // namespace
} // namespace qm
