// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a built-in model counts as installed: its pin on this platform, the
// adaptive inventory, the models root and model-hub snapshots, over sparse
// files in a temporary hub cache.
#include "llm/BuiltInModelInstallCheck.h"
#include "models/LanguageModelPacks.h"
#include "models/adaptive/HuggingFaceCacheRoots.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace qm {
namespace {

using Model = BuiltinModel;

const LanguageModelPack& packOf(Model model)
{
    return *BuiltinModels::pack(model);
}

class BuiltInModelInstallCheckTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString root = home.filePath(u"hub"_qs);

    QString entry(const LanguageModelPack& pack) const
    {
        return root + u"/models--"_qs + QString(pack.repository).replace(u'/', u"--"_qs);
    }
    // A file of `bytes` that takes no room on disk.
    static void sparseFile(const QString& path, quint64 bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(bytes)), 0);
        ::close(fd);
    }
    void snapshot(const LanguageModelPack& pack, const QString& revision, quint64 bytes)
    {
        sparseFile(entry(pack) + u"/snapshots/"_qs + revision + u'/' + pack.fileName, bytes);
    }
    bool installed(Model model, const AdaptiveModelIDs& inventory = {}, bool inModelsRoot = false)
    {
        return BuiltInModelInstallCheck::isInstalled(
            model, inventory, [inModelsRoot](const LanguageModelPack&) { return inModelsRoot; }, {root});
    }
};

TEST_F(BuiltInModelInstallCheckTest, AHubSnapshotAtThePinnedRevisionCountsFromNineTenthsOfItsSize)
{
    const LanguageModelPack& pack = packOf(Model::gemma4E2B4Bit);
    const quint64 threshold = pack.byteCount / 10 * 9;
    const struct {
        const char* name;
        QString revision;
        quint64 bytes;
        bool installed;
    } cases[] = {
        {"the whole file", pack.revision, pack.byteCount, true},
        {"exactly nine tenths", pack.revision, threshold, true},
        {"one byte below", pack.revision, threshold - 1, false},
        {"another revision", u"0000000000000000000000000000000000000000"_qs, pack.byteCount, false},
        {"a branch name", u"main"_qs, pack.byteCount, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QDir(root).removeRecursively();
        snapshot(pack, row.revision, row.bytes);
        EXPECT_EQ(installed(Model::gemma4E2B4Bit), row.installed);
    }
}

TEST_F(BuiltInModelInstallCheckTest, EachStoredIdIsCheckedAgainstItsOwnPinOrNever)
{
    // Only the e4b pack's snapshot is in the cache.
    snapshot(packOf(Model::gemma4E4B4Bit), packOf(Model::gemma4E4B4Bit).revision, packOf(Model::gemma4E4B4Bit).byteCount);
    const struct {
        QString stored;
        bool installed;
    } cases[] = {
        {u"gemma4-e4b-4bit"_qs, true},
        {u"qwen3-4b"_qs, true},   // retired, checked as its successor
        {u"gemma4-e4b"_qs, true}, // retired, checked as its successor
        {u"gemma4-e2b-4bit"_qs, false},
        {u"gemma4-12b-4bit"_qs, false},
        {u"qwen3.8-27b-4bit"_qs, false}, // no pin on this platform
        {u"translategemma-12b-it-4bit"_qs, false},
        {u"translategemma-27b-it-4bit"_qs, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored.toStdString());
        EXPECT_EQ(installed(BuiltInModelInstallCheck::checkedModel(row.stored)), row.installed);
    }
}

TEST_F(BuiltInModelInstallCheckTest, TheVerifiedInventoryAndTheModelsRootDecideBeforeTheCacheButNeverWithoutAPin)
{
    EXPECT_TRUE(installed(Model::gemma4E2B4Bit, {AdaptiveModelID::gemma4E2B4Bit}));
    EXPECT_FALSE(installed(Model::gemma4E2B4Bit, {AdaptiveModelID::gemma4E4B4Bit}));
    EXPECT_TRUE(installed(Model::gemma4E2B4Bit, {}, true));
    // The 27B has no file this platform can run, whatever the inventory says.
    EXPECT_FALSE(installed(Model::qwen38_27B4Bit, {AdaptiveModelID::qwen3_8_27B4Bit}, true));
    EXPECT_FALSE(installed(Model::translateGemma12B4Bit, {}, true));
}

TEST_F(BuiltInModelInstallCheckTest, ALinkCountsOnlyWhileItStaysInsideTheRepositorysCacheEntry)
{
    const LanguageModelPack& pack = packOf(Model::gemma4E2B4Bit);
    const QString snapshotFile = entry(pack) + u"/snapshots/"_qs + pack.revision + u'/' + pack.fileName;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(snapshotFile).absolutePath()));

    // The hub's own layout: the snapshot links to a blob of the same entry.
    sparseFile(entry(pack) + u"/blobs/abc"_qs, pack.byteCount);
    ASSERT_TRUE(QFile::link(u"../../blobs/abc"_qs, snapshotFile));
    EXPECT_TRUE(installed(Model::gemma4E2B4Bit));

    // A link out of the entry does not count, even to a file of the right size.
    QFile::remove(snapshotFile);
    sparseFile(home.filePath(u"elsewhere.gguf"_qs), pack.byteCount);
    ASSERT_TRUE(QFile::link(home.filePath(u"elsewhere.gguf"_qs), snapshotFile));
    EXPECT_FALSE(installed(Model::gemma4E2B4Bit));

    // A folder with the file's name is no file.
    QFile::remove(snapshotFile);
    ASSERT_TRUE(QDir().mkpath(snapshotFile));
    EXPECT_FALSE(installed(Model::gemma4E2B4Bit));
}

TEST(HuggingFaceCacheRoots, FollowTheEnvironmentInOrderOnceEachAndOnlyAbsolute)
{
    QProcessEnvironment environment;
    environment.insert(u"HF_HUB_CACHE"_qs, u"/data/hub/"_qs);
    environment.insert(u"HF_HOME"_qs, u"/data"_qs);
    environment.insert(u"XDG_CACHE_HOME"_qs, u"/home/u/.cache"_qs);
    const QStringList roots = huggingFaceCacheRoots(environment);
    ASSERT_GE(roots.size(), 3);
    EXPECT_EQ(roots[0], u"/data/hub"_qs); // named twice, listed once
    EXPECT_EQ(roots[1], u"/home/u/.cache/huggingface/hub"_qs);
    EXPECT_TRUE(roots.last().endsWith(u"/Quillmarsh/huggingface/hub"_qs));

    QProcessEnvironment relative;
    relative.insert(u"HF_HUB_CACHE"_qs, u"hub"_qs);
    relative.insert(u"HOME"_qs, u"/home/v"_qs);
    const QStringList fallback = huggingFaceCacheRoots(relative);
    EXPECT_FALSE(fallback.contains(u"hub"_qs));
    EXPECT_EQ(fallback.first(), u"/home/v/.cache/huggingface/hub"_qs);
}

} // namespace
} // namespace qm
