// SPDX-License-Identifier: GPL-3.0-or-later
// The models pane's fast speech card over a real Parakeet engine (its
// recogniser a fake), a regional catalog and an installer whose only host is
// the test's HTTPS server: the card's install verifies every file against its
// pin before the engine loads it, and switches the engine on.
#include "FastSpeechCardModel.h"
#include "base/WorkPool.h"
#include "LiveFastSpeechSetup.h"

#include "core/settings/AppSettings.h"
#include "models/RegionalModelCatalog.h"
#include "models/SHA256Digest.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "speech/parakeet/FakeBatchAsrBackend.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/parakeet/ParakeetPackLayout.h"
#include "support/EventLoop.h"
#include "support/models/Manifests.h"
#include "support/models/RegionalModelsHome.h"
#include "support/models/ServedPackInstaller.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace qm {
namespace {

class FastSpeechCardDownloadTest : public ::testing::Test,
                                   protected test::RegionalModelsHome,
                                   protected test::ServedPackInstaller {
protected:
    const ParakeetPackLayout& layout = ParakeetPackLayout::onnx();

    std::shared_ptr<test::FakeBatchAsrBackend> backend = std::make_shared<test::FakeBatchAsrBackend>();
    std::unique_ptr<ParakeetEngine> engine;
    std::unique_ptr<LiveFastSpeechSetup> setup;
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    std::unique_ptr<AppSettings> settings;
    WorkPool work;
    std::unique_ptr<FastSpeechCardModel> card;
    std::map<QString, QByteArray> packFiles; // relative path -> contents
    RegionalModelDistribution::Pack published;

    FastSpeechCardDownloadTest()
        : ServedPackInstaller(*downloader)
    {
    }

    void SetUp() override
    {
        ParakeetEngine::Dependencies d;
        d.backend = backend;
        d.catalog = catalog.get();
        d.installer = &installer;
        d.registry = &registry;
        d.downloadCenter = &center;
        d.layouts = {&layout};
        engine = std::make_unique<ParakeetEngine>(d);
        setup = std::make_unique<LiveFastSpeechSetup>(*engine, *catalog, d.layouts);
        settings = std::make_unique<AppSettings>(defaults, keychain);
        card = std::make_unique<FastSpeechCardModel>(work, setup.get(), settings.get());
    }

    void TearDown() override
    {
        card.reset();
        // The card's reads and preparation end before the engine they use goes.
        work.drain();
        test::drainMainThread();
        engine.reset();
    }

    // The multilingual pack's four files, the encoder larger than a mebibyte
    // so the download reports progress.
    void publish()
    {
        packFiles = {{u"nemo128.onnx"_qs, QByteArray(4'000, 'f')},
                     {u"encoder-model.int8.onnx"_qs, QByteArray(1'200'000, 'e')},
                     {u"decoder_joint-model.int8.onnx"_qs, QByteArray(9'000, 'd')},
                     {u"vocab.txt"_qs, QByteArray("\xe2\x96\x81hello 0\n\xe2\x96\x81world 1\n<blk> 2\n")}};
        RegionalModelDistribution::Pack pack;
        pack.id = u"parakeet-tdt-0.6b-v3-onnx"_qs;
        pack.displayName = u"Parakeet TDT 0.6B v3"_qs;
        pack.repository = layout.repository;
        pack.revision = layout.revision;
        pack.installDirectory = pack.id;
        pack.redistributionStatus = RegionalModelDistribution::RedistributionStatus::approved;
        pack.licenses = {RegionalModelDistribution::LicenseRequirement{
            u"CC-BY-4.0"_qs, u"CC BY 4.0"_qs, u"https://example.com/license"_qs, u"LICENSE"_qs, {}, {}, {}, false, {}}};
        pack.allowsUpstreamFallback = true;
        for (const auto& [path, data] : packFiles)
            pack.files.push_back({path, SHA256Digest::hexString(SHA256Digest::of(data)), data.size(), std::nullopt,
                                  std::nullopt});
        const QString path = home.filePath(u"regional-model-manifest.json"_qs);
        published = pack;
        ASSERT_TRUE(test::writeManifestFile(path, test::manifestOf({pack})));
        manifestURL = path;
    }

    std::string hubPath(const QString& file) const
    {
        return "/" + layout.repository.toStdString() + "/resolve/" + layout.revision.toStdString() + "/"
               + file.toStdString();
    }

    // The server answers one request for each file; with a file named, that
    // one gets a byte flipped, and the download may stop before the others.
    void serveFiles(const QString& changed = {})
    {
        for (const auto& [path, data] : packFiles) {
            QByteArray served = data;
            if (path == changed)
                served[0] = char(served[0] ^ 0x01);
            auto& expectation = server.expect("GET", hubPath(path), server.serveFile({.data = served.toStdString()}));
            if (!changed.isEmpty())
                expectation.anyTimes();
        }
    }

    QString installFolder() const { return downloader->installDirectory(published); }

    ::testing::AssertionResult refreshed()
    {
        QSignalSpy read(card.get(), &FastSpeechCardModel::changed);
        card->refreshReadiness();
        if (!QM_PUMP_UNTIL(read.count() > 0))
            return ::testing::AssertionFailure() << "the card read nothing";
        test::drainMainThread();
        return ::testing::AssertionSuccess();
    }

    // Presses the card's action and waits until the preparation has ended,
    // recording every status line once each in order.
    ::testing::AssertionResult install(QStringList& statusLines)
    {
        if (!card->canPrepare())
            return ::testing::AssertionFailure() << "the card offers nothing: " << card->statusText().toStdString();
        statusLines = {card->statusText()};
        QObject::connect(card.get(), &FastSpeechCardModel::changed, [&] {
            if (statusLines.back() != card->statusText())
                statusLines.append(card->statusText());
        });
        card->prepare();
        if (!QM_PUMP_UNTIL(!card->busy()))
            return ::testing::AssertionFailure() << "the preparation did not end";
        test::drainMainThread();
        return ::testing::AssertionSuccess();
    }
};

// Not installed → preparing → ready: the files are fetched from the server,
// verified against their pins, loaded, and the engine is switched on.
TEST_F(FastSpeechCardDownloadTest, TheCardInstallsThePackAndSwitchesTheEngineOn)
{
    publish();
    ASSERT_TRUE(refreshed());
    EXPECT_TRUE(card->released());
    EXPECT_TRUE(card->descriptionText().contains(u"25 European languages"_qs));
    EXPECT_EQ(card->prepareText(), u"Install"_qs);
    serveFiles();
    bool listedTheDownload = false;
    QObject::connect(&center, &ModelDownloadCenter::itemsChanged, [&] {
        for (const auto& item : center.items())
            listedTheDownload = listedTheDownload || item.id == QLatin1String(ParakeetEngine::downloadID);
    });

    QStringList statusLines;
    ASSERT_TRUE(install(statusLines));
    EXPECT_EQ(statusLines, (QStringList{u"Not installed · 1 MB download"_qs, u"Preparing the fast speech engine…"_qs,
                                        u"Ready · used for dictation and live audio"_qs}));
    EXPECT_TRUE(card->errorText().isEmpty());
    EXPECT_TRUE(card->ready());
    EXPECT_TRUE(settings->fastSpeechEngine());
    EXPECT_TRUE(engine->isLoaded());
    EXPECT_EQ(backend->preparations(), 1);
    EXPECT_TRUE(listedTheDownload);
    EXPECT_TRUE(center.items().isEmpty());
    for (const auto& [path, data] : packFiles) {
        QFile file(QDir(installFolder()).filePath(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), data) << path.toStdString();
    }
}

// A byte changed on the server fails the pin: the card shows the download's
// words, nothing is installed, loaded or switched on, and Install stays.
TEST_F(FastSpeechCardDownloadTest, AChangedByteFailsThePinAndNothingIsInstalled)
{
    publish();
    ASSERT_TRUE(refreshed());
    serveFiles(u"encoder-model.int8.onnx"_qs);

    QStringList statusLines;
    ASSERT_TRUE(install(statusLines));
    EXPECT_FALSE(server.requests(hubPath(u"encoder-model.int8.onnx"_qs)).empty());
    EXPECT_TRUE(card->errorText().contains(u"SHA-256 mismatch"_qs)) << card->errorText().toStdString();
    EXPECT_FALSE(card->ready());
    EXPECT_FALSE(settings->fastSpeechEngine());
    EXPECT_FALSE(engine->isLoaded());
    EXPECT_EQ(backend->preparations(), 0);
    EXPECT_FALSE(QFileInfo::exists(installFolder()));
    EXPECT_TRUE(card->canPrepare());
    EXPECT_EQ(card->statusText(), u"Not installed · 1 MB download"_qs);
}

// Without a released pack the card says so and offers nothing to press.
TEST_F(FastSpeechCardDownloadTest, WithoutAReleasedPackTheCardOffersNothing)
{
    ASSERT_TRUE(refreshed());
    EXPECT_FALSE(card->released());
    EXPECT_FALSE(card->canPrepare());
    EXPECT_EQ(card->statusText(), u"This build has no pinned files for this model."_qs);
}

} // namespace
} // namespace qm
