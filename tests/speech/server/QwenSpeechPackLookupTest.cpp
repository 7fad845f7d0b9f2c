// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechPackLookup.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "core/settings/SettingsKeys.h"
#include "models/RegionalModelCatalog.h"
#include "platform/InMemoryUserDefaults.h"
#include "speech/server/QwenSpeechSidecarError.h"
#include "speech/server/SpeechTelemetry.h"
#include "support/TestPaths.h"
#include "support/models/Manifests.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Distribution = RegionalModelDistribution;
using Outcome = QwenSpeechRegionalProvisioningOutcome;
using Manifest = SpeechModelPackManifest;

// Events are kept in the order they arrive, and the tests read them by position, so a test that
// provisions more than once clears the list between runs.
class RecordingTelemetry final : public SpeechTelemetry {
public:
    void record(const QString& name, const Numbers& numbers, const Tags& tags) override
    {
        events.push_back({name, numbers, tags});
    }
    // Rethrows the captured error so that its type picks the code. CancellationError has to be
    // caught before the catch-all, or a cancelled install would be reported as install.failed.
    QString failureCode(std::exception_ptr error) const override
    {
        try {
            std::rethrow_exception(error);
        } catch (const CancellationError&) {
            return u"cancelled"_qs;
        } catch (...) {
            return u"install.failed"_qs;
        }
    }
    struct Event {
        QString name;
        Numbers numbers;
        Tags tags;
    };
    std::vector<Event> events;
};

// With the two bytes of config this makes a pack of 302 bytes. The artifact declares 1000 download
// bytes instead, so an assertion can tell the declared size from the transferred one.
const QByteArray weights = QByteArray(300, 'w');
const QByteArray config = "{}";

// A speech pack of two small files, its manifest entry and its artifact.
class QwenSpeechPackLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegionalModelDownloader::Configuration configuration;
        configuration.rootURL = home.filePath(u"models/v1"_qs);
        configuration.localReuseRoots = QStringList{};
        downloader = std::make_shared<RegionalModelDownloader>(configuration);
        // The catalog gets a callback rather than a path because manifestURL is still empty here.
        // A test sets it later, through publish() or directly, before it uses the lookup.
        catalog = std::make_unique<RegionalModelCatalog>(downloader, [this] { return manifestURL; });
        artifact.repository = u"mlx-community/Test-ASR-8bit"_qs;
        artifact.revision = u"0123456789abcdef0123456789abcdef01234567"_qs;
        artifact.regionalInstallDirectory = u"test-asr-8bit"_qs;
        artifact.downloadBytes = 1000;
        artifact.license = u"Apache-2.0"_qs;
        // Only the weights are pinned by the artifact; config.json is listed in the manifest pack
        // alone.
        artifact.integrityFiles = {{u"model.safetensors"_qs, weights.size(), sha256(weights)}};
    }

    static QString sha256(const QByteArray& bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    // Builds the manifest pack from the artifact's own repository, revision and install directory,
    // so the two agree and the redistribution status is what varies between tests. A failed ASSERT
    // here returns from this helper only, leaving manifestURL unset while the calling test goes
    // on.
    void publish(Distribution::RedistributionStatus status = Distribution::RedistributionStatus::approved)
    {
        Distribution::Pack pack;
        pack.id = u"qwen-test"_qs;
        pack.displayName = u"Test pack"_qs;
        pack.repository = artifact.repository;
        pack.revision = artifact.revision;
        pack.installDirectory = *artifact.regionalInstallDirectory;
        pack.allowsUpstreamFallback = true;
        pack.redistributionStatus = status;
        pack.licenses = {Distribution::LicenseRequirement{u"Apache-2.0"_qs, u"Apache License 2.0"_qs,
                                                          u"https://example.com/license"_qs, u"LICENSE"_qs, {}, {}, {},
                                                          false, {}}};
        // Sizes and digests come from the same constants that writeTree() writes, so an installed
        // tree matches this manifest byte for byte.
        pack.files = {{u"config.json"_qs, sha256(config), config.size(), std::nullopt, std::nullopt},
                      {u"model.safetensors"_qs, sha256(weights), weights.size(), std::nullopt, std::nullopt}};
        const QString path = home.filePath(u"regional-model-manifest.json"_qs);
        ASSERT_TRUE(test::writeManifestFile(path, test::manifestOf({pack})));
        manifestURL = path;
    }

    // The pack's files where the downloader installs it, without a receipt.
    QString writeTree()
    {
        // The layout is root, install directory, revision. It has to agree with rootURL and
        // regionalInstallDirectory from SetUp(), otherwise the lookup would search elsewhere.
        const QString directory = home.filePath(u"models/v1/test-asr-8bit/"_qs) + artifact.revision;
        QDir().mkpath(directory);
        for (const auto& [name, bytes] : {std::pair{u"config.json"_qs, config}, {u"model.safetensors"_qs, weights}}) {
            // Each file is closed, and so flushed, when it leaves scope at the end of its pass,
            // before the directory is returned.
            QFile file(directory + u'/' + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        return directory;
    }

    // The region is fixed here, so results don't depend on the machine's locale; the install test
    // checks that it arrives in the request as localeRegionCode.
    QwenSpeechPackLookup lookup(RegionalInstallFlights& installer)
    {
        return QwenSpeechPackLookup({*catalog, installer, defaults, telemetry, clock, u"RU"_qs});
    }

    // Joins name and code with a space. An event without a code keeps the trailing space, which is
    // why the expected strings look like "model.download.started ".
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto& event : telemetry.events)
            names.append(event.name + u' ' + event.tags.value(u"code"_qs));
        return names;
    }

    // Members are destroyed in reverse order, so the catalog goes before the downloader and
    // manifestURL it uses, and the temporary directory is removed last.
    QTemporaryDir home;
    std::optional<QString> manifestURL;
    std::shared_ptr<RegionalModelDownloader> downloader;
    std::unique_ptr<RegionalModelCatalog> catalog;
    InMemoryUserDefaults defaults;
    RecordingTelemetry telemetry;
    ManualClock clock;
    Manifest::Artifact artifact;
};

TEST_F(QwenSpeechPackLookupTest, WithTheBundledManifestNoSpeechPackIsReleased)
{
    manifestURL = test::sourceDirectory() + u"/resources/regional-model-manifest.json"_qs;
    // This installer is a tripwire. ADD_FAILURE doesn't leave the function, so a value must still
    // be returned.
    RegionalInstallFlights installer(*downloader, [](const auto&, const auto&, std::stop_token) -> QString {
        ADD_FAILURE() << "nothing may be installed";
        return {};
    });
    QwenSpeechPackLookup packs = lookup(installer);
    for (const Manifest::Artifact& pinned : Manifest::allArtifacts()) {
        telemetry.events.clear();
        EXPECT_EQ(packs.provisionSpeechPack(pinned, {}), Outcome::mirrorsNotReleased());
        // ASSERT rather than EXPECT, because the lines below index both events.
        ASSERT_EQ(telemetry.events.size(), 2u);
        // The first event carries the pinned size, while the closing one reports zero bytes since
        // nothing was transferred.
        EXPECT_EQ(telemetry.events[0].numbers.value(u"bytes"_qs), double(pinned.downloadBytes));
        EXPECT_EQ(telemetry.events[1].numbers.value(u"bytes"_qs), 0.0);
        // The whole tag map is compared, so an extra or missing tag fails too.
        EXPECT_EQ(telemetry.events[1].tags,
                  (SpeechTelemetry::Tags{{u"model"_qs, *pinned.regionalInstallDirectory},
                                         {u"engine"_qs, u"speechPack"_qs},
                                         {u"code"_qs, u"pack.notReleased"_qs}}));
        // EXPECT_THROW would check only the type; catching the error lets its value, including the
        // repository, be compared.
        try {
            packs.installedVerifiedPackDirectory(pinned);
            ADD_FAILURE() << "an unreleased pack was found";
        } catch (const QwenSpeechSidecarError& error) {
            EXPECT_EQ(error, QwenSpeechSidecarError::regionalPackNotInstalled(pinned.repository));
        }
        EXPECT_FALSE(packs.installedPackDirectories(pinned));
        EXPECT_FALSE(QwenSpeechPackLookup::installedVerifiedPack(pinned, home.filePath(u"models/v1"_qs), manifestURL));
    }
}

TEST_F(QwenSpeechPackLookupTest, AnInstallReportsTheRateOfTheBytesTheDownloaderFetched)
{
    publish();
    std::vector<qint64> seen;
    RegionalInstallFlights installer(*downloader, [this](const RegionalInstallFlights::InstallRequest& request,
                                                         const RegionalInstallFlights::ProgressHandler& progress,
                                                         std::stop_token) {
        EXPECT_EQ(request.localeRegionCode, u"RU"_qs);
        EXPECT_EQ(request.regionPreference, Distribution::RegionPreference::automatic);
        progress({request.pack.id, u"model.safetensors"_qs, Distribution::Provider::objectStorage, 150, 302});
        progress({request.pack.id, u"model.safetensors"_qs, Distribution::Provider::objectStorage, 302, 302});
        // 2.04 seconds is chosen to show rounding: the event reports 2.0 seconds, and the rate is
        // 302 / 2.0 = 151. Dividing by the unrounded time would give about 148.
        clock.advance(std::chrono::milliseconds(2040));
        return writeTree();
    });
    // An unrecognised stored preference must reach the installer as automatic, which the closure
    // above checks.
    SettingsKeys::modelDownloadRegionRaw.write(defaults, u"somewhere"_qs);
    QwenSpeechPackLookup packs = lookup(installer);
    const Outcome outcome =
        packs.provisionSpeechPack(artifact, [&seen](const auto& report) { seen.push_back(report.completedBytes); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::installed);
    // Calling back() on an empty vector is undefined, so the test stops here if no progress
    // arrived.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 302);
    ASSERT_EQ(eventNames(), (QStringList{u"model.download.started "_qs, u"model.download.finished "_qs}));
    const auto& finished = telemetry.events[1].numbers;
    // The bytes field is the artifact's declared size, not the 302 bytes fetched; only the rate
    // uses the latter.
    EXPECT_EQ(finished.value(u"bytes"_qs), 1000.0);
    EXPECT_DOUBLE_EQ(finished.value(u"seconds"_qs), 2.0);
    EXPECT_EQ(finished.value(u"bytesPerSecond"_qs), 151.0);
}

TEST_F(QwenSpeechPackLookupTest, AnAdoptedPackTransferredNothingAndAFailureIsRecordedAndPassedOn)
{
    publish();
    bool fail = false;
    // No progress is reported, so the rate is zero although three seconds pass. Capturing by
    // reference lets the test switch to failure later with the same installer.
    RegionalInstallFlights installer(*downloader, [&](const auto&, const auto&, std::stop_token) {
        clock.advance(std::chrono::seconds(3));
        if (fail)
            throw std::runtime_error("mirror down");
        return writeTree();
    });
    QwenSpeechPackLookup packs = lookup(installer);
    packs.provisionSpeechPack(artifact, {});
    EXPECT_EQ(telemetry.events.back().numbers.value(u"bytesPerSecond"_qs), 0.0);

    telemetry.events.clear();
    fail = true;
    // The tree from the first run is still on disk, so this throw also shows that the installer is
    // asked again. The exception keeps its type on the way out.
    EXPECT_THROW(packs.provisionSpeechPack(artifact, {}), std::runtime_error);
    EXPECT_EQ(eventNames(), (QStringList{u"model.download.started "_qs, u"model.download.failed install.failed"_qs}));
    EXPECT_EQ(telemetry.events.back().numbers.value(u"bytes"_qs), 1000.0);

    telemetry.events.clear();
    // A negative declared size is reported as 0 in the started event.
    artifact.downloadBytes = -5;
    fail = false;
    packs.provisionSpeechPack(artifact, {});
    EXPECT_EQ(telemetry.events.front().numbers.value(u"bytes"_qs), 0.0);
}

TEST_F(QwenSpeechPackLookupTest, ATreeWithoutReceiptIsFoundByTheFullCheckButNotByTheQuickOne)
{
    publish();
    RegionalInstallFlights installer(*downloader, [](const auto&, const auto&, std::stop_token) { return QString(); });
    QwenSpeechPackLookup packs = lookup(installer);
    // Before the tree exists the full check throws, so the later success comes from the files
    // written below.
    EXPECT_THROW(packs.installedVerifiedPackDirectory(artifact), QwenSpeechSidecarError);
    const QString directory = writeTree();
    EXPECT_FALSE(QwenSpeechPackLookup::installedVerifiedPack(artifact, home.filePath(u"models/v1"_qs), manifestURL));
    EXPECT_EQ(packs.installedVerifiedPackDirectory(artifact), directory);
    EXPECT_TRUE(packs.installedPackDirectories(artifact));
}

TEST_F(QwenSpeechPackLookupTest, AnUpstreamOnlyPackIsPresentButNeitherUsableNorProvisioned)
{
    // The files match the manifest just as in the previous test, so the status alone makes the
    // verified lookup throw. The pack also allows upstream fallback, yet provisioning still
    // answers mirrorsNotReleased.
    publish(Distribution::RedistributionStatus::upstreamOnly);
    writeTree();
    RegionalInstallFlights installer(*downloader, [](const auto&, const auto&, std::stop_token) -> QString {
        ADD_FAILURE() << "nothing may be installed";
        return {};
    });
    QwenSpeechPackLookup packs = lookup(installer);
    EXPECT_TRUE(packs.installedPackDirectories(artifact));
    EXPECT_THROW(packs.installedVerifiedPackDirectory(artifact), QwenSpeechSidecarError);
    EXPECT_EQ(packs.provisionSpeechPack(artifact, {}), Outcome::mirrorsNotReleased());
}

TEST(QwenSpeechPackLookupRates, SecondsAndRatesRoundHalvesAwayFromZero)
{
    EXPECT_DOUBLE_EQ(QwenSpeechPackLookup::roundedSeconds(0.04), 0.0);
    // 0.25 is exact in binary, so this is a true tie; rounding to even would give 0.2. Likewise 5
    // bytes in 2 seconds is 2.5, which becomes 3 and not 2.
    EXPECT_DOUBLE_EQ(QwenSpeechPackLookup::roundedSeconds(0.25), 0.3);
    // Zero elapsed time yields a rate of 0 instead of an infinite one.
    EXPECT_EQ(QwenSpeechPackLookup::bytesPerSecond(1000, 0.0), 0.0);
    EXPECT_EQ(QwenSpeechPackLookup::bytesPerSecond(0, 2.0), 0.0);
    EXPECT_EQ(QwenSpeechPackLookup::bytesPerSecond(5, 2.0), 3.0);
}

} // namespace
} // namespace qm
