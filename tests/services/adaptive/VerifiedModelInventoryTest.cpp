// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "base/Json.h"
#include "models/ModelTestSupport.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "services/adaptive/RequiredPackPaths.h"
#include "services/adaptive/VerifiedModelInventoryScan.h"
#include "speech/server/SpeechModelPackManifest.h"
#include "support/fakes/FakeAdaptiveSetupReadings.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using ID = AdaptiveModelID;
using RMD = RegionalModelDistribution;
using test::writeFile;

// A pack of generated files carrying exactly `paths`, for a pinned snapshot.
test::PackFixture packFor(const QString& id, const QString& repository, const QString& revision,
                          const QSet<QString>& paths)
{
    test::PackFixture fixture = test::makePack(id, repository);
    fixture.pack.revision = revision;
    fixture.pack.files.clear();
    fixture.contents.clear();
    for (const QString& path : paths) {
        const QByteArray data = id.toUtf8() + ':' + path.toUtf8();
        fixture.contents.push_back({path, data});
        fixture.pack.files.push_back({path, test::sha256Hex(data), data.size(), std::nullopt, std::nullopt});
    }
    return fixture;
}

test::PackFixture modelPack(ID id)
{
    const AdaptiveModelSpec& model = AdaptiveModelSpec::spec(id);
    return packFor(rawValue(id).toLower(), model.repository, model.revision, requiredPackPaths(model));
}

test::PackFixture qwenVoicePack()
{
    const auto& artifact = SpeechModelPackManifest::qwen3TTS06BCustomVoice();
    return packFor(u"qwen-voice"_qs, artifact.repository, artifact.revision, artifact.requiredPaths());
}

// A released manifest of three packs, a downloader root and one model-hub
// cache root, all in a fresh folder.
struct Computer {
    QString folder = test::freshFolder(u"inventory"_qs);
    test::PackFixture languageModel = modelPack(ID::gemma4E2B4Bit);
    test::PackFixture voice = modelPack(ID::supertonic3);
    test::PackFixture qwenVoice = qwenVoicePack();
    std::shared_ptr<RegionalModelDownloader> downloader = std::make_shared<RegionalModelDownloader>(configuration());
    RegionalModelCatalog catalog{downloader, [this] { return std::optional(folder + u"/manifest.json"_qs); }};
    test::FakeAdaptiveSetupReadings readings;

    Computer() { writeManifest({languageModel.pack, voice.pack, qwenVoice.pack}); }

    RegionalModelDownloader::Configuration configuration() const
    {
        RegionalModelDownloader::Configuration c;
        c.rootURL = folder + u"/models"_qs;
        c.localReuseRoots = QStringList{hubRoot()};
        return c;
    }
    QString hubRoot() const { return folder + u"/hub"_qs; }
    void writeManifest(std::vector<RMD::Pack> packs) const
    {
        RMD::Manifest manifest = test::validManifest(RMD::ManifestStatus::released);
        manifest.packs = std::move(packs);
        writeFile(folder + u"/manifest.json"_qs, json::write(manifest.toJson()));
    }
    void install(const test::PackFixture& fixture) const { fixture.writeTree(downloader->installDirectory(fixture.pack)); }
    void cacheInHub(const test::PackFixture& fixture) const
    {
        const QString key = QString(fixture.pack.repository).replace(u'/', u"--"_qs);
        fixture.writeTree(hubRoot() + u"/models--"_qs + key + u"/snapshots/"_qs + fixture.pack.revision);
    }
    VerifiedModelInventory inventory(std::stop_token token = {})
    {
        return verifiedModelInventory(u"F1"_qs, catalog, readings, token);
    }
};

TEST(VerifiedModelInventory, NothingOnDiskButTheSystemRecogniser)
{
    Computer computer;
    EXPECT_EQ(computer.inventory(), VerifiedModelInventory{});
    computer.readings.systemSpeechInstalled = true;
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{ID::systemSpeech}, {}}));
}

TEST(VerifiedModelInventory, AManifestWithoutPacksReleasesNothingAndFailsNothing)
{
    Computer computer;
    computer.writeManifest({});
    computer.readings.gigaAMVerified = true;
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{ID::gigaAMV3}, {}}));
    EXPECT_TRUE(verifiedQwenPackRepositories(computer.catalog, {}).isEmpty());
}

// A tree without a receipt that verifies in full is installed; a model found
// only in a model-hub cache is adoptable when its pack may come from upstream
// (the language model), and neither for the local voice.
TEST(VerifiedModelInventory, InstalledTreesAndHubCopiesByRuntime)
{
    Computer computer;
    computer.cacheInHub(computer.languageModel);
    computer.cacheInHub(computer.voice);
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{}, {ID::gemma4E2B4Bit}}));

    computer.install(computer.languageModel);
    computer.install(computer.voice);
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{ID::gemma4E2B4Bit, ID::supertonic3}, {}}));
}

TEST(VerifiedModelInventory, ADamagedTreeFallsBackToTheHubCopy)
{
    Computer computer;
    computer.install(computer.languageModel);
    computer.cacheInHub(computer.languageModel);
    writeFile(computer.downloader->installDirectory(computer.languageModel.pack) + u"/config.json"_qs, "damaged");
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{}, {ID::gemma4E2B4Bit}}));
}

TEST(VerifiedModelInventory, TheLocalVoicesOwnFilesNeedNoPack)
{
    Computer computer;
    computer.writeManifest({});
    computer.readings.supertonicVoices = {u"F1"_qs};
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{ID::supertonic3}, {}}));
}

TEST(VerifiedModelInventory, OnlyInstalledSpeechServerPacksCount)
{
    Computer computer;
    computer.cacheInHub(computer.qwenVoice);
    EXPECT_TRUE(verifiedQwenPackRepositories(computer.catalog, {}).isEmpty());
    computer.install(computer.qwenVoice);
    EXPECT_EQ(verifiedQwenPackRepositories(computer.catalog, {}),
              QSet<QString>{SpeechModelPackManifest::qwen3TTS06BCustomVoice().repository});
}

TEST(VerifiedModelInventory, AStoppedScanEndsCancelled)
{
    Computer computer;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(computer.inventory(stop.get_token()), CancellationError);
    EXPECT_THROW(verifiedQwenPackRepositories(computer.catalog, stop.get_token()), CancellationError);
}

} // namespace
} // namespace qm
