// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "services/adaptive/RequiredPackPaths.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using ID = AdaptiveModelID;

// The setup's scan looks each pinned speech record up in the bundled manifest:
// the record's snapshot and required files name exactly one released pack, so
// the lookup neither fails nor comes back empty.
TEST(BundledSpeechPacks, TheBundledManifestReleasesOnePackForEachPinnedSpeechRecord)
{
    QTemporaryDir home;
    RegionalModelDownloader::Configuration configuration;
    configuration.rootURL = home.filePath(u"models"_qs);
    configuration.localReuseRoots = QStringList{};
    const RegionalModelCatalog catalog(std::make_shared<RegionalModelDownloader>(configuration), [] {
        return std::optional<QString>(test::sourceDirectory() + u"/resources/regional-model-manifest.json"_qs);
    });
    const struct {
        ID id;
        const char* packID;
    } cases[] = {
        {ID::whisperSmall216MB, "whisper-small-q5_1"},
        {ID::whisperLargeV3Turbo632MB, "whisper-large-v3-turbo-q5_0"},
        {ID::gigaAMV3, "gigaam-v3-e2e-ctc"},
    };
    for (const auto& c : cases) {
        const AdaptiveModelSpec& model = AdaptiveModelSpec::spec(c.id);
        std::optional<RegionalModelCatalog::ReleasedPack> released;
        EXPECT_NO_THROW(released = catalog.releasedPackIfAny(model.repository, model.revision,
                                                             requiredPackPaths(model), true))
            << c.packID;
        ASSERT_TRUE(released.has_value()) << c.packID;
        EXPECT_EQ(released->pack.id, QLatin1String(c.packID));
    }
}

} // namespace
} // namespace qm
