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
#include <QJsonDocument>
#include <QTemporaryDir>

namespace qm {
namespace {

class SupertonicVoiceAssetResolverTest : public ::testing::Test {
protected:
    // An upstream folder under the temporary home whose every check is
    // recorded; files pass when they exist.
    SupertonicUpstreamPack upstream()
    {
        SupplyChainManifest::ArtifactSet pins = SupplyChainManifest::supertonicArtifacts();
        for (auto it = pins.begin(); it != pins.end(); ++it)
            it->sha256 = QString(64, u'a');
        return SupertonicUpstreamPack(pins, upstreamFolder(), [this](const QString& path, const auto&) {
            m_checked.append(path);
            if (!QFile::exists(path))
                throw std::runtime_error("missing");
        });
    }

    QString upstreamFolder() const { return m_home.filePath(QStringLiteral("supertonic")); }

    // A withdrawn manifest listing the voice's pack: the policy disables it.
    void withdrawnPack()
    {
        using Distribution = RegionalModelDistribution;
        Distribution::Pack pack;
        pack.id = QStringLiteral("supertonic-test");
        pack.displayName = QStringLiteral("Test voice");
        pack.repository = QString::fromLatin1(SupertonicVoiceAssetResolver::repository);
        pack.revision = QString::fromLatin1(SupertonicVoiceAssetResolver::revision);
        pack.installDirectory = pack.id;
        pack.allowsUpstreamFallback = true;
        pack.redistributionStatus = Distribution::RedistributionStatus::approved;
        pack.licenses = {Distribution::LicenseRequirement{QStringLiteral("MIT"), QStringLiteral("MIT License"),
                                                          QStringLiteral("https://example.com/license"),
                                                          QStringLiteral("LICENSE"), {}, {}, {}, false, {}}};
        for (const auto& artifact : SupplyChainManifest::supertonicArtifacts())
            pack.files.push_back({artifact.remotePath, QString(64, u'b'), artifact.byteCount, std::nullopt, std::nullopt});
        Distribution::Manifest manifest;
        manifest.schemaVersion = 1;
        manifest.productID = QStringLiteral("quillmarsh");
        manifest.status = Distribution::ManifestStatus::withdrawn;
        manifest.generatedAt = QStringLiteral("2026-01-31T09:00:00Z");
        manifest.packs = {pack};
        const QString path = m_home.filePath(QStringLiteral("regional-model-manifest.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(manifest.toJson()).toJson());
        m_catalog.manifestURL = path;
    }

    QTemporaryDir m_home;
    test::TestCatalog m_catalog{m_home.path()};
    QStringList m_checked;
};

TEST_F(SupertonicVoiceAssetResolverTest, WithoutAReleaseTheUpstreamFolderIsCheckedAndUsed)
{
    SupertonicUpstreamPack pack = upstream();
    SupertonicVoiceAssetResolver resolver(pack, {m_catalog.catalog.get(), nullptr});
    ASSERT_TRUE(QDir().mkpath(upstreamFolder()));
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
    EXPECT_FALSE(QFileInfo::exists(upstreamFolder()));
}

} // namespace
} // namespace qm
