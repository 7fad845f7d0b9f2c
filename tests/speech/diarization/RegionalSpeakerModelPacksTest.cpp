// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/RegionalSpeakerModelPacks.h"

#include "base/CancellationError.h"
#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "speech/diarization/DiarizationService.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/TestPaths.h"

#include "FakeDiarizationBackends.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Pack = SpeakerModelPacks::Pack;

// The speaker packs over the store as the application ships it.
class RegionalSpeakerModelPacksTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    std::shared_ptr<RegionalModelDownloader> downloader;
    std::unique_ptr<RegionalModelCatalog> catalog;
    std::unique_ptr<RegionalInstallFlights> installer;
    ModelDownloadCenter center;
    std::atomic_int installs = 0;

    void SetUp() override
    {
        RegionalModelDownloader::Configuration configuration;
        configuration.rootURL = home.filePath(u"models/v1"_qs);
        configuration.localReuseRoots = QStringList{};
        downloader = std::make_shared<RegionalModelDownloader>(configuration);
        catalog = std::make_unique<RegionalModelCatalog>(downloader, [] {
            return std::optional<QString>(test::sourceDirectory() + u"/resources/regional-model-manifest.json"_qs);
        });
        installer = std::make_unique<RegionalInstallFlights>(*downloader, [this](const auto&, const auto&, auto) {
            ++installs;
            return QString();
        });
    }
};

TEST_F(RegionalSpeakerModelPacksTest, TheShippedManifestReleasesNeitherPack)
{
    RegionalSpeakerModelPacks packs(catalog.get(), installer.get(), &center);
    EXPECT_FALSE(test::onWorker([&] { return packs.installedFolder(Pack::offline); }));
    EXPECT_FALSE(test::onWorker([&] { return packs.installedFolder(Pack::compact); }));
    // An install has nothing to fetch: it fails without a flight, and the
    // item it showed is gone again.
    EXPECT_THROW(test::onWorker([&] { return packs.install(Pack::offline, {}, {}); }),
                 RegionalModelCatalog::CatalogError);
    EXPECT_EQ(installs.load(), 0);
    test::drainMainThread();
    EXPECT_TRUE(center.items().isEmpty());
    EXPECT_EQ(RegionalSpeakerModelPacks::requiredFiles(Pack::offline).size(), 5);
    EXPECT_EQ(RegionalSpeakerModelPacks::requiredFiles(Pack::compact).size(), 4);
}

TEST_F(RegionalSpeakerModelPacksTest, ARunOverTheShippedStoreEndsWithTheNotInstalledText)
{
    auto compute = LocalComputeCoordinator::create();
    LocalResourceEnvironment environment;
    environment.physicalMemoryBytes = 16ull << 30;
    auto coordinator = LocalResourceCoordinator::create(compute, environment);
    LocalEngineResourceRegistry registry(coordinator, compute);
    DiarizationService::Dependencies dependencies;
    dependencies.offlineBackend = std::make_shared<test::FakeOfflineDiarizerBackend>();
    dependencies.pyannoteBackend = std::make_shared<test::FakePyannoteBackend>();
    dependencies.packs = std::make_shared<RegionalSpeakerModelPacks>(catalog.get(), installer.get(), &center);
    dependencies.registry = &registry;
    DiarizationService service(dependencies);

    const auto spans = test::onWorker([&] {
        return service.diarize(home.filePath(u"talk.wav"_qs), QString::fromLatin1(SettingsKeys::diarMethodOffline));
    });
    EXPECT_TRUE(spans.empty());
    EXPECT_EQ(service.published().lastError, u"Speaker models are not installed. Install them in Settings."_qs);
    EXPECT_EQ(service.published().note, u"Speaker models are not installed. Install them in Settings."_qs);
    EXPECT_EQ(installs.load(), 0);
    EXPECT_TRUE(center.items().isEmpty());
    test::drainMainThread();
}

} // namespace
} // namespace qm
