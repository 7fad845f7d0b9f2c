// SPDX-License-Identifier: GPL-3.0-or-later
// The library's vector file: what is written reads back, after appends and
// after a rewrite; damage from one record on costs the records from there,
// the file set aside as it was, and a last record cut short by a crash costs
// only that record; a file too large is refused unread. The search cache file
// of the engine is set aside the same way.
#include "library/LibraryVectors.h"

#include "ScriptedEmbeddingProvider.h"
#include "library/SemanticSearch.h"

#include "base/AtomicFile.h"
#include "support/OrphanedTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace qm {
namespace {

const QUuid first = QUuid::createUuidV5(QUuid(), QStringLiteral("first"));
const QUuid second = QUuid::createUuidV5(QUuid(), QStringLiteral("second"));
const QString title = QStringLiteral("Title");
const QString model = QStringLiteral("model");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// The similarity of {1, 0} with the vector of each named passage.
std::vector<std::optional<double>> similarities(const LibraryVectors& vectors, const QUuid& item,
                                                const QStringList& chunkIds)
{
    return vectors.similarities(model, {1, 0}, std::size_t(chunkIds.size()), [&](std::size_t i) {
        return LibraryVectors::PassageName{item, &title, &chunkIds[qsizetype(i)]};
    });
}

class LibraryVectorsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString file = folder.filePath(QStringLiteral("cache/library-vectors.bin"));

    // Two items, the first finished with two passages, the second with one
    // vector and not finished; written in appends.
    void writeTwoItems()
    {
        LibraryVectors vectors(file);
        vectors.loadIfNeeded();
        vectors.put(first, title, QStringLiteral("a"), model, {1, 0});
        vectors.put(first, title, QStringLiteral("b"), model, {0, 1});
        vectors.flush();
        vectors.finish({first, title, "digest", {"a", "b"}});
        vectors.put(second, title, QStringLiteral("c"), model, {0.6f, 0.8f});
        vectors.flush();
    }
};

TEST_F(LibraryVectorsTest, WhatIsWrittenReadsBackAfterAppendsAndAfterARewrite)
{
    writeTwoItems();
    LibraryVectors reread(file);
    reread.loadIfNeeded();
    EXPECT_EQ(reread.vectorCount(), 3);
    EXPECT_TRUE(reread.isCurrent(first, "digest"));
    EXPECT_FALSE(reread.isCurrent(first, "other"));
    EXPECT_FALSE(reread.isCurrent(second, "digest")) << "never finished";
    EXPECT_EQ(similarities(reread, first, {"a", "b", "z"}),
              (std::vector<std::optional<double>>{1.0, 0.0, std::nullopt}));
    const QString other = QStringLiteral("Other title");
    EXPECT_FALSE(reread.contains(first, other, QStringLiteral("a"), model)) << "the title is part of the text";

    // An edit keeps passage "b" and drops "a"; a removal forgets the second item.
    reread.put(first, title, QStringLiteral("d"), model, {1, 1});
    reread.finish({first, title, "edited", {"b", "d"}});
    reread.forget(second);
    reread.flush();
    LibraryVectors edited(file);
    edited.loadIfNeeded();
    EXPECT_EQ(edited.vectorCount(), 2);
    EXPECT_EQ(edited.items(), QList<QUuid>{first});
    EXPECT_TRUE(edited.isCurrent(first, "edited"));
    ASSERT_EQ(similarities(edited, first, {"a", "b", "d"})[0], std::nullopt);
    EXPECT_NEAR(*similarities(edited, first, {"a", "b", "d"})[2], std::sqrt(0.5), 1e-6);

    // A file cut short at its last record is written again whole, with what it held.
    const QByteArray whole = readAll(file);
    writeAll(file, whole.chopped(3));
    LibraryVectors cut(file);
    cut.loadIfNeeded();
    EXPECT_TRUE(cut.setAsideFile().isEmpty());
    EXPECT_EQ(cut.vectorCount(), 3) << "the cut record was the removal, which is lost";
    cut.flush();
    LibraryVectors rewritten(file);
    rewritten.loadIfNeeded();
    EXPECT_EQ(rewritten.vectorCount(), 3);
    EXPECT_TRUE(rewritten.isCurrent(first, "edited"));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// The file of writeTwoItems holds four records: the vectors of "a" and
// "b", the first item's end, the vector of "c". Damage from one record on
// keeps those before it, whether the tail was cut (a crash), padded or
// changed; the file is then set aside as it was, unless only cut, and
// written again whole with what was kept, which the next load reads as a
// sound file.
TEST_F(LibraryVectorsTest, DamageKeepsTheRecordsBeforeItAndSetsTheFileAside)
{
    writeTwoItems();
    const QByteArray whole = readAll(file);
    // Where each record starts, read from the file itself.
    std::vector<qsizetype> starts;
    for (qsizetype at = 8; at < whole.size();) {
        starts.push_back(at);
        at += 8 + qFromLittleEndian<quint32>(whole.constData() + at);
    }
    ASSERT_EQ(starts.size(), 4u);
    const auto flipped = [&](qsizetype at) {
        QByteArray data = whole;
        data[at] = char(data[at] ^ 0x40);
        return data;
    };
    const struct {
        const char* name;
        QByteArray damaged;
        qsizetype vectors; // kept
        bool firstFinished;
        bool setAside;
    } cases[] = {
        {"the last record cut", whole.chopped(3), 2, true, false},
        {"cut inside a record's length", whole.left(starts[2] + 5), 2, false, false},
        {"4 KiB of junk appended", whole + QByteArray(4096, char(0x5A)), 3, true, true},
        {"1 MB of zeros appended", whole + QByteArray(1 << 20, '\0'), 3, true, true},
        {"a byte flipped in the last record", flipped(starts[3] + 12), 2, true, true},
        {"a byte flipped in the first item's end", flipped(starts[2] + 12), 2, false, true},
        {"a byte flipped in the first record", flipped(starts[0] + 12), 0, false, true},
        {"an impossible length of the first record", flipped(starts[0] + 3), 0, false, true},
        {"another header", flipped(0), 0, false, true},
        {"empty", QByteArray(), 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder.filePath(QStringLiteral("cache"))).removeRecursively();
        QDir().mkpath(QFileInfo(file).path());
        writeAll(file, c.damaged);
        LibraryVectors vectors(file);
        vectors.loadIfNeeded();
        EXPECT_EQ(vectors.vectorCount(), c.vectors);
        EXPECT_EQ(vectors.isCurrent(first, "digest"), c.firstFinished);
        if (c.setAside) {
            ASSERT_FALSE(vectors.setAsideFile().isEmpty());
            EXPECT_EQ(readAll(vectors.setAsideFile()), c.damaged) << "kept as it was";
            EXPECT_FALSE(QFileInfo::exists(file));
        } else {
            EXPECT_TRUE(vectors.setAsideFile().isEmpty());
        }
        // What was kept and the next vectors make a sound file.
        vectors.put(second, title, QStringLiteral("d"), model, {1, 0});
        vectors.flush();
        LibraryVectors reread(file);
        reread.loadIfNeeded();
        EXPECT_TRUE(reread.setAsideFile().isEmpty());
        EXPECT_EQ(reread.vectorCount(), c.vectors + 1);
        EXPECT_EQ(reread.isCurrent(first, "digest"), c.firstFinished);
    }
}

// A file larger than any written is refused by its size, unread: its first
// records are sound, and none of them is kept. A sparse file, so it takes
// no room on the disk.
TEST_F(LibraryVectorsTest, AnOversizedFileIsRefusedByItsSizeUnread)
{
    writeTwoItems();
    {
        QFile grown(file);
        ASSERT_TRUE(grown.open(QIODevice::ReadWrite));
        ASSERT_TRUE(grown.resize(LibraryVectors::maximumFileBytes + 1));
    }
    LibraryVectors vectors(file);
    vectors.loadIfNeeded();
    EXPECT_EQ(vectors.vectorCount(), 0);
    ASSERT_FALSE(vectors.setAsideFile().isEmpty());
    EXPECT_EQ(QFileInfo(vectors.setAsideFile()).size(), LibraryVectors::maximumFileBytes + 1);
    QFile::remove(vectors.setAsideFile());
}

// The temporaries a killed rewrite left go at the next load; those of other
// files in the folder stay. Of the copies set aside only the newest two stay.
TEST_F(LibraryVectorsTest, TheLoadSweepsItsTemporariesAndKeepsTwoCopiesSetAside)
{
    writeTwoItems();
    const QString cache = QFileInfo(file).path();
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < 3; ++i) {
        writeFileAtomically(file, QByteArrayLiteral("not a vector file"));
        clock = clock.addSecs(60);
        LibraryVectors damaged(file, [&] { return clock; });
        damaged.loadIfNeeded();
    }
    EXPECT_EQ(QDir(cache).entryList({QStringLiteral("library-vectors.bin.corrupt-*")}),
              (QStringList{"library-vectors.bin.corrupt-20260301T100200Z", "library-vectors.bin.corrupt-20260301T100300Z"}));


    writeTwoItems();
    QStringList killed = test::leftoversOfAKilledWrite(file) + test::leftoversOfAKilledWrite(file);
    ASSERT_EQ(killed.size(), 2);
    const QStringList others = test::leftoversOfAKilledWrite(cache + QStringLiteral("/other.bin"));
    LibraryVectors vectors(file);
    vectors.loadIfNeeded();
    EXPECT_EQ(vectors.vectorCount(), 3);
    QStringList left;
    for (const QString& name : QDir(cache).entryList(QDir::Files | QDir::Hidden)) {
        if (isAtomicWriteTemporaryName(name))
            left.append(name);
    }
    EXPECT_EQ(left, others);
}

TEST_F(LibraryVectorsTest, ProbesOfOneModelShareItsKeyAndAnotherModelGetsItsOwn)
{
    LibraryVectors vectors(file);
    vectors.loadIfNeeded();
    const QString key = vectors.modelFor({0.6f, 0.8f});
    EXPECT_EQ(vectors.modelFor({0.6f, 0.80001f}), key);
    EXPECT_NE(vectors.modelFor({0.8f, 0.6f}), key);
    vectors.flush();
    LibraryVectors reread(file);
    reread.loadIfNeeded();
    EXPECT_EQ(reread.modelFor({0.6f, 0.8f}), key) << "kept in the file";
}

// The engine's own cache file, when damaged, is moved aside instead of being
// overwritten by the next save; the earlier file is never moved. The load
// sweeps the temporaries of the cache's killed saves.
TEST(SemanticSearchCacheFile, ADamagedCacheIsSetAsideAndTheSearchStillRuns)
{
    QTemporaryDir folder;
    const QString cache = folder.filePath(QStringLiteral("semantic-search-v3.plist"));
    writeFileAtomically(cache, QByteArrayLiteral("bplist00 damaged beyond reading"));
    // What killed saves of the cache left, and of another file beside it.
    ASSERT_EQ((test::leftoversOfAKilledWrite(cache) + test::leftoversOfAKilledWrite(cache)).size(), 2);
    const QStringList others = test::leftoversOfAKilledWrite(folder.filePath(QStringLiteral("other.plist")));
    auto coordinator = LocalComputeCoordinator::create();
    auto embeddings = std::make_shared<test::ScriptedEmbeddingProvider>();
    embeddings->vectors = {{"harbour", {1, 0}}, {"Trip. the harbour at dawn", {1, 0}}};
    SemanticSearch search(SemanticSearch::Options{cache, embeddings, {}}, *coordinator);
    const QUuid item = QUuid::createUuidV5(QUuid(), QStringLiteral("trip"));
    const auto matches = search.search(QStringLiteral("harbour"), std::vector<LibrarySearchInput>{
        {item, QStringLiteral("the harbour at dawn"), QStringLiteral("Trip"), {}}});
    ASSERT_TRUE(matches);
    EXPECT_EQ(*matches, std::vector<QUuid>{item});
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("semantic-search-v3.plist.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(folder.filePath(aside.front())), QByteArrayLiteral("bplist00 damaged beyond reading"));
    QStringList temporaries;
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden)) {
        if (isAtomicWriteTemporaryName(name))
            temporaries.append(name);
    }
    EXPECT_EQ(temporaries, others) << "the load swept the cache's own";
    search.saveCacheIfDirty();
    EXPECT_TRUE(QFileInfo::exists(cache)) << "a new cache is written beside it";
}

} // namespace
} // namespace qm
