// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicVoiceAssetResolver.h"

#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDistribution.h"
#include "models/RegionalModelDownloader.h"
#include "speech/voice/SupertonicError.h"
#include "speech/voice/TestCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qm {
namespace {

// Resolves a voice against a pinned upstream folder and a regional catalog, then looks at which
// source won and whether the folder was touched. The check that upstream() hands to the pack
// hashes nothing and appends each path to m_checked, so an empty list after a failed resolve
// proves that the decision fell before a file was looked at. With no manifest published the
// upstream folder is used, unless installation is asked for, which fails; a test that needs a
// governing release publishes it before it resolves.
class SupertonicVoiceAssetResolverTest : public ::testing::Test {
protected:
    // An upstream folder under the temporary home whose every check is
    // recorded; files pass when they exist.
    SupertonicUpstreamPack upstream()
    {
        SupplyChainManifest::ArtifactSet pins = SupplyChainManifest::supertonicArtifacts();
        for (auto it = pins.begin(); it != pins.end(); ++it)
            it->sha256 = QString(64, u'a');
        // The path is recorded before the existence test, so a missing file still counts as looked
        // at. The pin is ignored, which is why one repeated digest will do for every artifact.
        return SupertonicUpstreamPack(pins, upstreamFolder(), [this](const QString& path, const auto&) {
            m_checked.append(path);
            if (!QFile::exists(path))
                throw std::runtime_error("missing");
        });
    }

    QString upstreamFolder() const { return m_home.filePath(QStringLiteral("supertonic")); }

    // A withdrawn manifest listing the voice's pack: the policy disables it.
    void withdrawnPack() { m_catalog.publishVoicePack(RegionalModelDistribution::ManifestStatus::withdrawn); }

    // Must stay declared before m_catalog, whose initialiser reads this path: members are built in
    // declaration order.
    QTemporaryDir m_home;
    test::TestCatalog m_catalog{m_home.path()};
    QStringList m_checked;
};

TEST_F(SupertonicVoiceAssetResolverTest, WithoutAReleaseTheUpstreamFolderIsCheckedAndUsed)
{
    SupertonicUpstreamPack pack = upstream();
    SupertonicVoiceAssetResolver resolver(pack, {m_catalog.catalog.get(), nullptr});
    ASSERT_TRUE(QDir().mkpath(upstreamFolder()));
    // Keeping just the last path section puts the files flat in the folder, whatever directories
    // the required paths name.
    for (const QString& path : SupertonicUpstreamPack::requiredPaths(QStringLiteral("M3"))) {
        QFile file(upstreamFolder() + u'/' + path.section(u'/', -1));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const ResolvedVoiceAssets assets = resolver.resolve(QStringLiteral("M3"), false, {});
    EXPECT_EQ(assets.source, QStringLiteral("upstream"));
    EXPECT_EQ(assets.voiceFile, upstreamFolder() + QStringLiteral("/M3.json"));
    EXPECT_EQ(m_checked.size(), 7);
}

TEST_F(SupertonicVoiceAssetResolverTest, InstallingWithoutAReleasedPackFailsBeforeAnyFileIsRead)
{
    SupertonicUpstreamPack pack = upstream();
    SupertonicVoiceAssetResolver resolver(pack, {m_catalog.catalog.get(), nullptr});
    try {
        resolver.resolve(QStringLiteral("F1"), true, {});
        FAIL() << "resolved without a release";
    } catch (const RegionalModelCatalog::CatalogError& error) {
        EXPECT_EQ(error.kind(), RegionalModelCatalog::CatalogError::Kind::snapshotNotReleased);
    }
    EXPECT_TRUE(m_checked.isEmpty());
}

TEST_F(SupertonicVoiceAssetResolverTest, APolicyThatDisablesTheVoiceGivesCode4WithoutTouchingTheFolder)
{
    withdrawnPack();
    SupertonicUpstreamPack pack = upstream();
    SupertonicVoiceAssetResolver resolver(pack, {m_catalog.catalog.get(), nullptr});
    try {
        resolver.resolve(QStringLiteral("F1"), false, {});
        FAIL() << "resolved a disabled voice";
    } catch (const SupertonicError& error) {
        EXPECT_EQ(error.code(), 4);
    }
    EXPECT_TRUE(m_checked.isEmpty());
    // Nothing in this test creates the folder, so its absence shows that resolving did not prepare
    // it either.
    EXPECT_FALSE(QFileInfo::exists(upstreamFolder()));
}

} // namespace
} // namespace qm
