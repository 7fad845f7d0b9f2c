// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronTestFixture.h"

#include "core/settings/SettingsKeys.h"
#include "models/RegionalInstallFlights.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

namespace qm {
namespace {

using test::onWorker;
using Distribution = RegionalModelDistribution;
using DownloadProgress = RegionalModelDownloader::DownloadProgress;
using CatalogError = RegionalModelCatalog::CatalogError;

// A released manifest naming the pinned pack, and install flights whose work
// the test scripts: it reports progress, then installs or fails.
class NemotronInstallTest : public test::NemotronTestFixture {
protected:
    // Guards the request list while a flight appends to it from a worker; the tests read the list
    // only after install() has returned.
    std::mutex requestsMutex;
    std::vector<RegionalInstallFlights::InstallRequest> requests;
    // Progress the scripted flight sends, in this order, before it fails or returns.
    std::vector<DownloadProgress> reports;
    // When set, it is thrown after the reports; when empty, the flight succeeds.
    std::optional<RegionalModelDownloader::DownloadError> failure;
    // The path a successful flight returns. The flight itself writes nothing there.
    QString installedTo = home.filePath(u"installed"_qs);
    std::unique_ptr<RegionalInstallFlights> flights;
    // The fraction of each listed entry at every change of the download centre; nullopt means
    // indeterminate.
    QList<std::optional<double>> fractions;

    void SetUp() override
    {
        NemotronTestFixture::SetUp();
        // The work reads the reports, failure and path through this fixture when it runs, so a
        // test can set them after SetUp().
        flights = std::make_unique<RegionalInstallFlights>(
            *downloader, [this](const auto& request, const auto& progress, std::stop_token) {
                {
                    std::lock_guard lock(requestsMutex);
                    requests.push_back(request);
                }
                for (const auto& report : reports)
                    progress(report);
                if (failure)
                    throw *failure;
                return installedTo;
            });
        NemotronStreamEngine::Dependencies d = dependencies();
        // The engine gets a plain pointer; the fixture keeps ownership of the flights.
        d.installer = flights.get();
        engine = std::make_unique<NemotronStreamEngine>(d);
        QObject::connect(&center, &ModelDownloadCenter::itemsChanged, [this] {
            for (const auto& item : center.items())
                fractions.append(item.fraction);
        });
    }

    void TearDown() override
    {
        // Taken down in reverse order of use: the engine points at the flights, and the flights
        // were given the downloader that belongs to the base fixture.
        engine.reset();
        flights.reset();
        NemotronTestFixture::TearDown();
    }

    // Writes a manifest that lists every required pack file under the given status. Call it before
    // install(), which needs the manifest to find the pack.
    void publish(Distribution::RedistributionStatus status)
    {
        QStringList paths = NemotronModelPack::requiredPackPaths().values();
        // Sorted so that the manifest lists its files in the same order on every run.
        paths.sort();
        std::vector<Distribution::FileArtifact> files;
        // Each path's own text supplies its digest and size, so no pack file has to exist.
        for (const QString& path : paths)
            files.push_back({path, test::bytesSha256Hex(path.toUtf8()), path.size(), std::nullopt, std::nullopt});
        manifestURL = home.filePath(u"regional-model-manifest.json"_qs);
        test::writeManifest(*manifestURL, test::streamingManifest(files, status));
    }

    std::optional<QString> install()
    {
        // Runs the blocking call off the main thread and hands its result, or its exception, back
        // to the test.
        return onWorker([&] { return engine->resolveModelDirectory(true, statuses.callback()); });
    }
};

TEST_F(NemotronInstallTest, AnApprovedPackInstallsThroughTheMirrorsWithProgressInTextAndInTheCentre)
{
    publish(Distribution::RedistributionStatus::approved);
    // Completed and total bytes, and the percentage shown.
    const std::tuple<qint64, qint64, QString> cases[] = {{42, 100, u"42%"_qs}, {7, 0, u"0%"_qs}, {300, 200, u"100%"_qs}};
    // 42 of 100 is 42%; a total of 0 must show 0% and not divide by zero; 300 of 200 is held at
    // 100%.
    for (const auto& [completed, total, percent] : cases) {
        reports = {{u"pack"_qs, u"file"_qs, Distribution::Provider::objectStorage, completed, total}};
        fractions.clear();
        EXPECT_EQ(install(), NemotronModelPack::variantDirectory(installedTo));
        EXPECT_EQ(statuses.texts().last(), u"Downloading streaming model… "_qs + percent);
        // With one report per pass, the text without a percentage comes right before the last one.
        EXPECT_EQ(statuses.texts().at(statuses.texts().size() - 2), u"Downloading streaming model…"_qs);
        // Runs what is still queued for the main thread, so the checks below see the centre's
        // final state.
        test::drainMainThread();
        EXPECT_TRUE(center.items().isEmpty());
        EXPECT_FALSE(engine->isDownloading());
        ASSERT_FALSE(fractions.isEmpty());
        EXPECT_EQ(fractions.first(), std::nullopt); // the entry starts indeterminate
    }
    // Each pass starts a flight of its own; an earlier result is not reused.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].pack.id, QString::fromLatin1(NemotronModelPack::packID));
}

TEST_F(NemotronInstallTest, ADownloaderFailureRemovesTheEntryAndReachesTheCaller)
{
    publish(Distribution::RedistributionStatus::approved);
    failure = RegionalModelDownloader::DownloadError::noSources(u"pack"_qs);
    EXPECT_THROW(install(), RegionalModelDownloader::DownloadError);
    EXPECT_TRUE(center.items().isEmpty());
    EXPECT_FALSE(engine->isDownloading());
    // The failure comes before any model is loaded, so the backend must not have been called.
    EXPECT_TRUE(backend->calls().isEmpty());
}

TEST_F(NemotronInstallTest, AnUpstreamOnlyPackIsNeverInstalledThroughTheMirrors)
{
    publish(Distribution::RedistributionStatus::upstreamOnly);
    EXPECT_THROW(install(), CatalogError);
    // The refusal must come from the catalogue's check, before the installer is asked for
    // anything.
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(engine->isDownloading());
}

TEST_F(NemotronInstallTest, TheEntryNameAndTheRegionFollowTheSettings)
{
    publish(Distribution::RedistributionStatus::approved);
    struct Case {
        bool showNames;
        QString language;
        QString region;
        QString displayName;
        Distribution::RegionPreference preference;
    };
    // The third case shows two rules: showing model names overrides the localised name even with
    // Russian as the language, and an unknown region value such as "rusia" falls back to
    // automatic.
    const Case cases[] = {
        {false, u"en"_qs, u"russia"_qs, u"Newest live speech · Russian"_qs, Distribution::RegionPreference::russia},
        {false, u"ru"_qs, u"global"_qs, u"Новейшее живое распознавание · русский"_qs, Distribution::RegionPreference::global},
        {true, u"ru"_qs, u"rusia"_qs, u"NVIDIA Nemotron 3.5 ASR Streaming 0.6B"_qs,
         Distribution::RegionPreference::automatic},
    };
    for (const Case& c : cases) {
        // The settings change while the same engine stays in use, so they have to be read at each
        // install and not once at construction.
        SettingsKeys::showModelNames.write(UserDefaults::standard(), c.showNames);
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), c.language);
        SettingsKeys::modelDownloadRegionRaw.write(UserDefaults::standard(), c.region);
        QStringList names;
        auto connection = QObject::connect(&center, &ModelDownloadCenter::itemsChanged, [&] {
            for (const auto& item : center.items())
                names.append(item.displayName);
        });
        requests.clear();
        install();
        // The handler holds a reference to this pass's list of names, so it must be gone before
        // that list is.
        QObject::disconnect(connection);
        // No progress is scripted here, so the entry is seen in exactly one change and gives
        // exactly one name.
        EXPECT_EQ(names, QStringList{c.displayName}) << c.region.toStdString();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].regionPreference, c.preference) << c.region.toStdString();
    }
}

} // namespace
} // namespace qm
