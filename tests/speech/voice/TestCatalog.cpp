// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/TestCatalog.h"

#include "models/SupplyChainManifest.h"
#include "speech/voice/SupertonicVoiceAssetResolver.h"
#include "support/models/Manifests.h"

#include <QFile>
#include <QJsonDocument>

namespace qm::test {

// Sets up a catalog whose manifest can be swapped while a test runs. The catalog asks a callback
// for the manifest's location, and that callback reads manifestURL, which stays unset until
// publishVoicePack() has written a file and stored its path. The callback holds this object's
// address, so the object must stay where it was built for as long as the catalog is used.
TestCatalog::TestCatalog(const QString& home) : home(home)
{
    RegionalModelDownloader::Configuration configuration;
    configuration.rootURL = home + QStringLiteral("/models/v1");
    configuration.localReuseRoots = QStringList{};
    downloader = std::make_shared<RegionalModelDownloader>(configuration);
    catalog = std::make_unique<RegionalModelCatalog>(downloader, [this] { return manifestURL; });
}

void TestCatalog::publishVoicePack(RegionalModelDistribution::ManifestStatus status)
{
    using Distribution = RegionalModelDistribution;
    Distribution::Pack pack;
    pack.id = QStringLiteral("supertonic-test");
    pack.displayName = QStringLiteral("Test voice");
    // Repository and revision come from the resolver's own constants, so the listed pack names the
    // same source as the resolver does.
    pack.repository = QString::fromLatin1(SupertonicVoiceAssetResolver::repository);
    pack.revision = QString::fromLatin1(SupertonicVoiceAssetResolver::revision);
    pack.installDirectory = pack.id;
    pack.allowsUpstreamFallback = true;
    pack.redistributionStatus = Distribution::RedistributionStatus::approved;
    pack.licenses = {Distribution::LicenseRequirement{QStringLiteral("MIT"), QStringLiteral("MIT License"),
                                                      QStringLiteral("https://example.com/license"),
                                                      QStringLiteral("LICENSE"), {}, {}, {}, false, {}}};
    // Paths and sizes are those of the pinned artifacts; just the digests are invented, so real
    // files would not match them.
    for (const auto& artifact : SupplyChainManifest::supertonicArtifacts())
        pack.files.push_back({artifact.remotePath, QString(64, u'b'), artifact.byteCount, std::nullopt, std::nullopt});
    const QString path = home + QStringLiteral("/regional-model-manifest.json");
    writeManifestFile(path, manifestOf({pack}, status));
    // Assigned last, so the catalog is not pointed at the manifest before the file has been
    // written.
    manifestURL = path;
}

} // namespace qm::test
