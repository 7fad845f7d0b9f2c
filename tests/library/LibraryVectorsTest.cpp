// SPDX-License-Identifier: GPL-3.0-or-later
// The library's vector file: what is written reads back, after appends and
// after a rewrite; a damaged file is set aside and the vectors start afresh,
// while a last record cut short by a crash costs only that record. The search
// cache file of the engine is set aside the same way.
#include "library/LibraryVectors.h"

#include "ScriptedEmbeddingProvider.h"
#include "library/SemanticSearch.h"

#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

TEST_F(LibraryVectorsTest, ADamagedFileIsSetAsideAndTheVectorsStartAfresh)
{
    const struct {
        const char* name;
        std::function<QByteArray(QByteArray)> damage;
    } cases[] = {
        {"a byte changed inside a record", [](QByteArray data) { data[data.size() / 2] = char(data[data.size() / 2] ^ 0x40); return data; }},
        {"another header", [](QByteArray data) { data[0] = 'X'; return data; }},
        {"an impossible record length", [](QByteArray data) { data[8] = char(0xFF); data[9] = char(0xFF); data[10] = char(0xFF); data[11] = char(0x7F); return data; }},
        {"empty", [](QByteArray) { return QByteArray(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder.filePath(QStringLiteral("cache"))).removeRecursively();
        writeTwoItems();
        const QByteArray damaged = c.damage(readAll(file));
        writeAll(file, damaged);
        LibraryVectors vectors(file);
        vectors.loadIfNeeded();
        EXPECT_EQ(vectors.vectorCount(), 0);
        ASSERT_FALSE(vectors.setAsideFile().isEmpty());
        EXPECT_EQ(readAll(vectors.setAsideFile()), damaged) << "kept as it was";
        EXPECT_FALSE(QFileInfo::exists(file));
        // The next vectors start a sound file.
        vectors.put(first, title, QStringLiteral("a"), model, {1, 0});
        vectors.flush();
        LibraryVectors fresh(file);
        fresh.loadIfNeeded();
        EXPECT_EQ(fresh.vectorCount(), 1);
        EXPECT_TRUE(fresh.setAsideFile().isEmpty());
    }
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
// overwritten by the next save; the earlier file is never moved.
TEST(SemanticSearchCacheFile, ADamagedCacheIsSetAsideAndTheSearchStillRuns)
{
    QTemporaryDir folder;
    const QString cache = folder.filePath(QStringLiteral("semantic-search-v3.plist"));
    writeFileAtomically(cache, QByteArrayLiteral("bplist00 damaged beyond reading"));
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
    search.saveCacheIfDirty();
    EXPECT_TRUE(QFileInfo::exists(cache)) << "a new cache is written beside it";
}

} // namespace
} // namespace qm
