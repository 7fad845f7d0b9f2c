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
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Pack = SpeakerModelPacks::Pack;

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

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

TEST_F(RegionalSpeakerModelPacksTest, TheShippedManifestReleasesBothGraphsForEitherBackEnd)
{
    RegionalSpeakerModelPacks packs(catalog.get(), installer.get(), &center);
    EXPECT_FALSE(test::onWorker([&] { return packs.installedFolder(Pack::offline); }));
    EXPECT_FALSE(test::onWorker([&] { return packs.installedFolder(Pack::compact); }));
    // The two graphs' published sizes.
    EXPECT_EQ(test::onWorker([&] { return packs.downloadBytes(Pack::offline); }), 5986908 + 26534127);
    // Both graphs are released, so an install runs one flight for each, and
    // the item it showed is gone again.
    test::onWorker([&] { return packs.install(Pack::compact, {}, {}); });
    EXPECT_EQ(installs.load(), 2);
    test::drainMainThread();
    EXPECT_TRUE(center.items().isEmpty());
    EXPECT_EQ(RegionalSpeakerModelPacks::requiredFiles(SpeakerModelFiles::segmentation),
              QSet<QString>{u"onnx/model.onnx"_qs});
    EXPECT_EQ(RegionalSpeakerModelPacks::requiredFiles(SpeakerModelFiles::embedding),
              QSet<QString>{u"voxceleb_resnet34.onnx"_qs});
}

// Both graphs in the store under a manifest that pins them: the pack's folder
// is the store, and the back ends find each graph from it.
TEST_F(RegionalSpeakerModelPacksTest, APackIsInstalledWhenBothGraphsAreAndItsFolderIsTheStore)
{
    const QByteArray segmentation("segmentation graph");
    const QByteArray embedding("embedding graph");
    const auto packJson = [](const SpeakerModelFiles::Part& part, const QByteArray& bytes) {
        QJsonObject file{{u"relativePath"_qs, QString::fromLatin1(part.file)},
                         {u"byteCount"_qs, double(bytes.size())},
                         {u"sha256"_qs, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}};
        QJsonObject license{{u"spdx"_qs, u"MIT"_qs}, {u"name"_qs, u"MIT License"_qs},
                            {u"url"_qs, u"https://opensource.org/license/mit"_qs}, {u"noticeFileName"_qs, u"LICENSE"_qs},
                            {u"requiresAcceptance"_qs, false}};
        return QJsonObject{{u"id"_qs, QString::fromLatin1(part.installDirectory)},
                           {u"displayName"_qs, QString::fromLatin1(part.installDirectory)},
                           {u"repository"_qs, QString::fromLatin1(part.repository)},
                           {u"revision"_qs, QString::fromLatin1(part.revision)},
                           {u"installDirectory"_qs, QString::fromLatin1(part.installDirectory)},
                           {u"redistributionStatus"_qs, u"upstreamOnly"_qs},
                           {u"allowsUpstreamFallback"_qs, true},
                           {u"licenses"_qs, QJsonArray{license}},
                           {u"files"_qs, QJsonArray{file}}};
    };
    QFile shipped(test::sourceDirectory() + u"/resources/regional-model-manifest.json"_qs);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QJsonObject manifest = QJsonDocument::fromJson(shipped.readAll()).object();
    manifest.insert(u"packs"_qs, QJsonArray{packJson(SpeakerModelFiles::segmentation, segmentation),
                                             packJson(SpeakerModelFiles::embedding, embedding)});
    const QString manifestPath = home.filePath(u"test-manifest.json"_qs);
    writeFile(manifestPath, QJsonDocument(manifest).toJson());
    RegionalModelCatalog testCatalog(downloader, [manifestPath] { return std::optional<QString>(manifestPath); });
    RegionalSpeakerModelPacks packs(&testCatalog, installer.get(), &center);

    const QString store = home.filePath(u"models/v1"_qs);
    writeFile(SpeakerModelFiles::segmentationPath(store), segmentation);
    EXPECT_FALSE(test::onWorker([&] { return packs.installedFolder(Pack::compact); })); // one graph is not enough
    writeFile(SpeakerModelFiles::embeddingPath(store), embedding);
    const auto folder = test::onWorker([&] { return packs.installedFolder(Pack::compact); });
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, QDir::cleanPath(store));
    EXPECT_EQ(test::onWorker([&] { return packs.installedFolder(Pack::offline); }), folder);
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
