// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronModelPack.h"

#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelDistribution.h"
#include "speech/nemotron/NemotronModelPins.h"
#include "speech/nemotron/NemotronTestFixture.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Distribution = RegionalModelDistribution;

// Two folders in the order the engine tries them, and a released manifest
// whose approved pack pins two variant files and one outside the variant.
class NemotronModelPackTest : public ::testing::Test {
protected:
    // Must stay the first member: the paths below are initialised from it, and members are
    // initialised in declaration order.
    QTemporaryDir home;
    QString regional = home.filePath(u"regional/multilingual/560ms"_qs);
    QString toolkit = home.filePath(u"toolkit/multilingual/560ms"_qs);
    // The order is the order of preference. When both folders verify or have their files, the
    // regional one wins.
    QStringList folders{regional, toolkit};
    QString manifestPath = home.filePath(u"manifest.json"_qs);

    // Creates missing parent folders and replaces earlier contents, so a test can write the same
    // path again to damage it. A failed ASSERT leaves this helper only, not the calling test.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Contents follow from the name alone, so a file and its pin agree without either reading the
    // other: metadata.json holds "weights of metadata.json", 24 bytes.
    static QByteArray contents(const QString& name) { return "weights of " + name.toUtf8(); }

    // The pack's files written into `folder` as the manifest pins them.
    static void writeVariant(const QString& folder)
    {
        write(QDir(folder).filePath(u"metadata.json"_qs), contents(u"metadata.json"_qs));
        write(QDir(folder).filePath(u"encoder.mlmodelc/weights/weight.bin"_qs),
              contents(u"encoder.mlmodelc/weights/weight.bin"_qs));
    }

    // The pinned path carries the variant prefix, while the contents are derived from the path
    // without it. For metadata.json the pin names multilingual/560ms/metadata.json, but its digest
    // is that of the text writeVariant() stores.
    static Distribution::FileArtifact pinned(const QString& variantPath)
    {
        const QByteArray bytes = contents(variantPath);
        const QString digest = test::bytesSha256Hex(bytes);
        return {u"multilingual/560ms/"_qs + variantPath, digest, bytes.size(), std::nullopt, std::nullopt};
    }

    // The two variant files come first, and the "no variant file" case below relies on that when
    // it erases the first two entries. LICENSE lies outside the variant and writeVariant() never
    // writes it, so a folder must verify without it.
    static Distribution::Manifest manifest()
    {
        const QByteArray license = "licence text";
        return test::streamingManifest({pinned(u"metadata.json"_qs), pinned(u"encoder.mlmodelc/weights/weight.bin"_qs),
                                        Distribution::FileArtifact{u"LICENSE"_qs, test::bytesSha256Hex(license),
                                                                   license.size(), std::nullopt, std::nullopt}});
    }

    // A nonzero paddedSize asks for a manifest file of that total size, which the size limit test
    // confirms on disk before using it.
    void publish(const Distribution::Manifest& published, qint64 paddedSize = 0)
    {
        test::writeManifest(manifestPath, published, paddedSize);
    }

    std::optional<QString> verified() { return NemotronModelPack::manifestVerifiedDirectory(folders, manifestPath); }
};

TEST_F(NemotronModelPackTest, TheVariantHasSeventeenFilesAndFivePackPathsChooseThePack)
{
    // The two lists use different bases: required files are relative to the variant folder,
    // whereas pack paths start at the pack root and include multilingual/560ms.
    EXPECT_EQ(NemotronModelPack::requiredFiles().size(), 17);
    EXPECT_TRUE(NemotronModelPack::requiredFiles().contains(u"decoder_joint.mlmodelc/weights/weight.bin"_qs));
    EXPECT_EQ(NemotronModelPack::requiredPackPaths().size(), 5);
    EXPECT_TRUE(NemotronModelPack::requiredPackPaths().contains(u"multilingual/560ms/joint.mlmodelc/coremldata.bin"_qs));
}

TEST_F(NemotronModelPackTest, AFolderWithALinkedOrEmptyFileIsSkipped)
{
    const QString damaged = u"joint.mlmodelc/model.mil"_qs;
    // Each defect leaves an entry at the expected path, so a check for mere existence would accept
    // both of them.
    const std::vector<std::function<void(const QString&)>> defects{
        [](const QString& path) {
            // The original has to go first, because a link cannot be created over an existing
            // file.
            QFile::remove(path);
            ASSERT_TRUE(QFile::link(path + u".real"_qs, path));
        },
        [](const QString& path) { write(path, QByteArray()); },
    };
    // Both folders are rebuilt for each defect. Without that, the toolkit install of the first
    // round would make the check for no usable folder fail in the second.
    for (const auto& defect : defects) {
        QDir(home.filePath(u"regional"_qs)).removeRecursively();
        QDir(home.filePath(u"toolkit"_qs)).removeRecursively();
        test::writeInstalledVariant(regional);
        // Gives the link an existing, non-empty target, so the folder is refused because the file
        // is a link and not because the link is broken.
        write(QDir(regional).filePath(damaged) + u".real"_qs, "real");
        defect(QDir(regional).filePath(damaged));
        EXPECT_FALSE(NemotronModelPack::hasInstalledFiles(regional));
        EXPECT_FALSE(NemotronModelPack::hasInstalledFiles(folders));
        // The list overload needs one complete folder. With the toolkit copy in place it answers
        // true although the regional folder is still damaged.
        test::writeInstalledVariant(toolkit);
        EXPECT_TRUE(NemotronModelPack::hasInstalledFiles(folders));
    }
}

TEST_F(NemotronModelPackTest, AManifestOfExactlySixteenMebibytesIsReadAndOneByteMoreIsNot)
{
    writeVariant(regional);
    publish(manifest(), NemotronModelPack::maximumManifestSize);
    // Proves that the padding worked. Otherwise a smaller manifest would pass the next check
    // without touching the limit.
    ASSERT_EQ(QFileInfo(manifestPath).size(), NemotronModelPack::maximumManifestSize);
    EXPECT_EQ(verified(), regional);

    // The manifest says the same as before and the folder is unchanged, so the one extra byte
    // alone causes the refusal.
    publish(manifest(), NemotronModelPack::maximumManifestSize + 1);
    EXPECT_FALSE(verified().has_value());
}

TEST_F(NemotronModelPackTest, OnlyTheApprovedPackAtThePinnedRevisionOfAReleasedManifestVerifies)
{
    writeVariant(regional);
    // Each case spoils a single condition while the files on disk keep matching their pins, so
    // each condition has to be enforced by itself.
    const std::vector<std::pair<const char*, std::function<void(Distribution::Manifest&)>>> refusals{
        {"another revision", [](auto& m) { m.packs[0].revision = QString(40, u'b'); }},
        {"upstream only", [](auto& m) {
             m.packs[0].redistributionStatus = Distribution::RedistributionStatus::upstreamOnly;
         }},
        {"another pack id", [](auto& m) { m.packs[0].id = u"other-pack"_qs; }},
        {"still preparing", [](auto& m) { m.status = Distribution::ManifestStatus::preparing; }},
        {"no variant file", [](auto& m) { m.packs[0].files.erase(m.packs[0].files.begin(), m.packs[0].files.begin() + 2); }},
    };
    for (const auto& [name, change] : refusals) {
        // A fresh copy for every case, so that an earlier change cannot cause a later refusal.
        Distribution::Manifest changed = manifest();
        change(changed);
        publish(changed);
        EXPECT_FALSE(verified().has_value()) << name;
    }
    // The counterpart to the refusals: the unchanged manifest verifies with the same files, so it
    // was the changes that mattered.
    publish(manifest());
    EXPECT_EQ(verified(), regional);
    EXPECT_FALSE(NemotronModelPack::manifestVerifiedDirectory(folders, home.filePath(u"missing.json"_qs)));
}

TEST_F(NemotronModelPackTest, AFolderWithAFileOfAnotherDigestGivesWayToTheNextFolder)
{
    writeVariant(regional);
    writeVariant(toolkit);
    write(QDir(regional).filePath(u"metadata.json"_qs), "tampered weights!!!!!!!");
    publish(manifest());
    // A bad file in the preferred folder does not end the search; the intact second folder is
    // returned.
    EXPECT_EQ(verified(), toolkit);
}

TEST_F(NemotronModelPackTest, TheCacheCountsOnlyWhenEveryPinnedFileVerifies)
{
    // This check takes the cache root, not the variant folder, because the pinned paths already
    // contain multilingual/560ms. What it returns is the variant folder below that root.
    const QString root = home.filePath(u"toolkit"_qs);
    writeVariant(toolkit);
    NemotronModelPins pins;
    const Distribution::Manifest published = manifest();
    for (const auto& file : published.packs[0].files) {
        // Leaves out LICENSE, which was never written to the cache; pinning it would make the
        // check fail for a missing file.
        if (file.relativePath.startsWith(u"multilingual/"_qs))
            pins.files.insert(file.relativePath, SupplyChainManifest::Artifact{file.relativePath, file.relativePath,
                                                                                file.sha256, file.byteCount});
    }
    EXPECT_EQ(NemotronModelPack::pinVerifiedDirectory(root, pins), toolkit);
    // With no pins there is nothing to verify against, and that counts as a refusal, not as a
    // trivially passed check.
    EXPECT_FALSE(NemotronModelPack::pinVerifiedDirectory(root, NemotronModelPins{}));

    // Same size, other bytes: refused.
    QByteArray wrong = contents(u"metadata.json"_qs);
    wrong[0] = 'W';
    write(QDir(toolkit).filePath(u"metadata.json"_qs), wrong);
    EXPECT_FALSE(NemotronModelPack::pinVerifiedDirectory(root, pins));
}

TEST(NemotronModelPinsTest, TheBundledTableIsEmptyAndEntriesWithoutDigestsCountAsEmpty)
{
    EXPECT_TRUE(NemotronModelPins::bundled().isEmpty());
    const auto partial = NemotronModelPins::fromJson(
        QJsonDocument::fromJson(R"({"files": {"multilingual/560ms/metadata.json": {"byteCount": 12, "sha256": ""}}})")
            .object());
    // The entry is parsed and its byte count kept, yet the table still reports itself empty.
    // isEmpty() therefore depends on more than the number of entries.
    ASSERT_EQ(partial.files.size(), 1);
    EXPECT_EQ(partial.files.begin()->byteCount, 12);
    EXPECT_TRUE(partial.isEmpty());
}

} // namespace
} // namespace qm
