// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/EmbeddingCache.h"
#include "library/EmbeddingCacheFile.h"

#include "base/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>
#include <limits>

namespace qm {
namespace {

// Only the permission bits are returned: the mask 0777 drops the file type bits that st_mode also
// holds, so the result compares directly with 0600 or 0700.
unsigned modeOf(const QString& path)
{
    // The word struct is needed here, because stat names both a type and a function.
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

// Each test gets its own temporary folder, removed with the fixture. The folder is declared before
// the two paths because members are initialised in that order and both paths are built from it.
// The current file lies in a subfolder that does not exist at first, the earlier one directly in
// the folder.
class EmbeddingCacheTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString current = folder.filePath("cache/semantic-search-v3.plist");
    QString earlier = folder.filePath("semantic-search-v2.plist");

    // The vectors and the order are taken separately and written unchecked, so a test can store a
    // file whose two parts disagree.
    void write(const QString& path, std::int64_t version, QHash<QString, std::vector<double>> vectors,
               QStringList order)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        EmbeddingCacheFile file{version, std::move(vectors), std::move(order)};
        writeFileAtomically(path, file.encode());
    }
    // Every call builds a new cache and reads the disk again, so nothing carries over from a cache
    // made before.
    EmbeddingCache loaded()
    {
        EmbeddingCache cache(current, earlier);
        cache.loadIfNeeded();
        return cache;
    }
};

// Dirty here means that what was loaded is not yet on disk as version 3 at the current path.
// Version 2 in place and version 3 at the earlier path therefore both load one vector and need a
// save, while an unsupported version 4 alone loads nothing and leaves nothing to save.
TEST_F(EmbeddingCacheTest, ReadsOnlySupportedVersionsAndMarksAnythingButACleanCurrentFileDirty)
{
    const struct {
        const char* name;
        std::optional<std::int64_t> currentVersion;
        std::optional<std::int64_t> earlierVersion;
        qsizetype expectedSize;
        bool expectedDirty;
    } cases[] = {
        {"clean version 3", 3, std::nullopt, 1, false},
        {"version 2 in place", 2, std::nullopt, 1, true},
        {"version 1 falls back to the earlier file", 1, 2, 1, true},
        {"version 4 with no earlier file", 4, std::nullopt, 0, false},
        {"version 3 from the earlier location", std::nullopt, 3, 1, true},
    };
    for (const auto& c : cases) {
        // The cases share one folder, so a file left by the case before would be read by the next.
        QFile::remove(current);
        QFile::remove(earlier);
        if (c.currentVersion)
            write(current, *c.currentVersion, {{"k", {1.0, 2.0}}}, {"k"});
        if (c.earlierVersion)
            write(earlier, *c.earlierVersion, {{"k", {1.0, 2.0}}}, {"k"});
        const EmbeddingCache cache = loaded();
        EXPECT_EQ(cache.size(), c.expectedSize) << c.name;
        EXPECT_EQ(cache.isDirty(), c.expectedDirty) << c.name;
    }
}

TEST_F(EmbeddingCacheTest, AFileLackingAKeyIsNotLoaded)
{
    QDir().mkpath(QFileInfo(current).absolutePath());
    EmbeddingCacheFile file{3, {{"k", {1.0}}}, {"k"}};
    QByteArray encoded = file.encode();
    // This shows that the bytes decode before the key is altered, so the empty cache below comes
    // from the missing key alone.
    ASSERT_TRUE(EmbeddingCacheFile::decode(encoded).has_value());
    // The new name is as long as the old one, so lengths and offsets in the encoded list still
    // hold and only the key is lost.
    writeFileAtomically(current, encoded.replace("insertionOrder", "insertionOrdeR"));
    EXPECT_EQ(loaded().size(), 0);
}

TEST_F(EmbeddingCacheTest, AVersionTwoFileIsRewrittenAsVersionThreePrivateAndReadsBackEqual)
{
    // The order is not alphabetical, so reading it back as b, a shows that it was carried over and
    // not rebuilt by sorting.
    write(earlier, 2, {{"a", {0.5, -1.25}}, {"b", {3.0}}}, {"b", "a"});
    // The bytes are taken before the load, to show at the end that migrating leaves the earlier
    // file untouched.
    const QByteArray earlierBytes = [&] {
        QFile f(earlier);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EmbeddingCache cache = loaded();
    ASSERT_TRUE(cache.isDirty());
    cache.saveIfDirty();
    EXPECT_FALSE(cache.isDirty());

    const auto reread = EmbeddingCacheFile::read(current);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->version, 3);
    EXPECT_EQ(reread->vectors, cache.vectors());
    EXPECT_EQ(reread->insertionOrder, (QStringList{"b", "a"}));
    EXPECT_EQ(modeOf(current), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(current).absolutePath()), 0700u);
    QFile f(earlier);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), earlierBytes);

    // Both files exist now. A clean load shows that the current one is preferred, since reading
    // the earlier one would mark the cache dirty.
    EmbeddingCache again(current, earlier);
    again.loadIfNeeded();
    EXPECT_FALSE(again.isDirty());
    EXPECT_EQ(again.vectors(), cache.vectors());
}

// The length limit is tested on both sides: 4096 values are kept and 4097 dropped. An empty vector
// or one NaN also drops the entry, from the order as well, and the cache turns dirty because it no
// longer matches its file.
TEST_F(EmbeddingCacheTest, UnusableVectorsAreDroppedOnLoad)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    write(current, 3,
          {{"empty", {}}, {"long", std::vector<double>(4097, 1.0)}, {"nan", {1.0, nan}},
           {"longest", std::vector<double>(4096, 1.0)}, {"fine", {1.0}}},
          {"empty", "long", "nan", "longest", "fine"});
    const EmbeddingCache cache = loaded();
    EXPECT_EQ(cache.order(), (QStringList{"longest", "fine"}));
    EXPECT_TRUE(cache.isDirty());
}

TEST_F(EmbeddingCacheTest, TheOrderIsRepairedOnLoad)
{
    // Traced through: c stays first, gone has no vector and is left out, a follows, and the second
    // c is ignored. The vectors b and d are missing from the order and go to its end.
    write(current, 3, {{"a", {1.0}}, {"b", {1.0}}, {"c", {1.0}}, {"d", {1.0}}}, {"c", "gone", "a", "c"});
    const EmbeddingCache cache = loaded();
    EXPECT_EQ(cache.order(), (QStringList{"c", "a", "b", "d"}));
    EXPECT_TRUE(cache.isDirty());
}

TEST_F(EmbeddingCacheTest, TrimmingEvictsTheLeastRecentlyUsedAndSavesOnlyAChange)
{
    write(current, 3, {{"a", {1.0}}, {"b", {1.0}}, {"c", {1.0}}}, {"a", "b", "c"});
    EmbeddingCache cache = loaded();
    ASSERT_FALSE(cache.isDirty());
    // With the file gone, its existence later tells whether a trim has saved.
    QFile::remove(current);
    cache.trim(5000, true);
    EXPECT_FALSE(QFile::exists(current)) << "a clean trim writes nothing";
    EXPECT_FALSE(cache.isDirty());

    cache.touch("c"); // already the newest
    EXPECT_FALSE(cache.isDirty());
    // The order runs from oldest to newest use, so a, b, c becomes b, c, a, and trimming to 2 then
    // evicts b.
    cache.touch("a");
    EXPECT_TRUE(cache.isDirty());
    cache.trim(2, true);
    EXPECT_EQ(cache.order(), (QStringList{"c", "a"}));
    EXPECT_TRUE(QFile::exists(current));
    EXPECT_FALSE(cache.isDirty());
    // A negative limit empties the cache like zero would, and with false as second argument the
    // change stays unsaved.
    cache.trim(-1, false);
    EXPECT_EQ(cache.size(), 0);
    EXPECT_TRUE(cache.isDirty());
}

TEST_F(EmbeddingCacheTest, ASaveOvertakenByAChangeLeavesTheCacheDirty)
{
    EmbeddingCache cache(current, std::nullopt);
    cache.store("a", {1.0});
    const auto snapshot = cache.snapshotToSave();
    ASSERT_TRUE(snapshot.has_value());
    cache.store("b", {2.0}); // while the snapshot is being written
    ASSERT_TRUE(EmbeddingCache::write(*snapshot));
    // The snapshot carries the generation it was taken at. Storing b came after it, so marking
    // that generation saved must not clear the dirty state, or b would never reach the disk.
    cache.markSaved(snapshot->generation);
    EXPECT_TRUE(cache.isDirty());
    EXPECT_EQ(EmbeddingCacheFile::read(current)->vectors.size(), 1);
    cache.saveIfDirty();
    EXPECT_FALSE(cache.isDirty());
    EXPECT_EQ(EmbeddingCacheFile::read(current)->vectors.size(), 2);
    EXPECT_FALSE(EmbeddingCache(std::nullopt, std::nullopt).snapshotToSave().has_value());
}

// Binary property lists written by hand with a NUL inside a string. The
// property list library parses them, but reading such a string's text fails
// an assertion inside it and ends the process; the file is refused instead.
TEST(EmbeddingCacheFileDecode, AStringHoldingNulIsRefusedNotFatal)
{
    struct Case {
        const char* what;
        const char* hex;
    };
    const Case cases[] = {
        {"an ASCII vector key",
         "62706c6973743030d30102030405095e696e73657274696f6e4f7264657257766563746f72735776657273696f6ea0d106075261"
         "00a108233ff00000000000001001080f1e262e2f323537400000000000000101000000000000000a000000000000000000000000"
         "00000042"},
        {"an order entry",
         "62706c6973743030d30102030406075e696e73657274696f6e4f7264657257766563746f72735776657273696f6ea105526b00d0"
         "1001080f1e262e3033340000000000000101000000000000000800000000000000000000000000000036"},
        {"a UTF-16 vector key",
         "62706c6973743030d30102030405095e696e73657274696f6e4f7264657257766563746f72735776657273696f6ea0d106076200"
         "e90000a108233ff00000000000001001080f1e262e2f323739420000000000000101000000000000000a00000000000000000000"
         "000000000044"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reaching this check is half the test, as a failed assertion in the library would end the
        // whole run.
        EXPECT_FALSE(EmbeddingCacheFile::decode(QByteArray::fromHex(c.hex)).has_value());
    }
}

// The key is the hex SHA-256 of the three parts joined by bars. With the version among them, the
// same text gets another key under another version, so vectors of two versions do not mix.
TEST(EmbeddingCacheKey, HashesVersionLanguageAndText)
{
    EXPECT_EQ(EmbeddingCache::key(3, "en", "hello"),
              QString::fromLatin1(QCryptographicHash::hash("3|en|hello", QCryptographicHash::Sha256).toHex()));
    EXPECT_NE(EmbeddingCache::key(2, "en", "hello"), EmbeddingCache::key(3, "en", "hello"));
}

} // namespace
} // namespace qm
