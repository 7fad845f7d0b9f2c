// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ModelDownloadCenter.h"
#include "models/RegionalModelDistribution.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "speech/nemotron/FakeStreamingAsrBackend.h"
#include "speech/nemotron/NemotronModelPack.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "support/OnWorker.h"
#include "support/models/Manifests.h"
#include "support/speech/StatusLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace qm::test {

// Sets up the streaming engine for tests: a temporary home, a manifest for the pinned pack, files
// that pass for an installed variant, and an engine wired to a scripted backend. SetUp points
// XDG_DATA_HOME into the temporary home, then builds the downloader, the catalog on top of it, and
// the engine last, from dependencies(). Catalog and engine get manifestURL through lambdas that
// read the member when called, so a test may set it after SetUp. The engine gets raw pointers to
// fixture members, which therefore have to outlive it.
inline QString bytesSha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

inline const QString appleSiliconText = u"The Nemotron streaming speech engine is not available on Linux yet."_qs;

// A released manifest whose one pack is the pinned streaming pack with these
// files, under a test licence.
inline RegionalModelDistribution::Manifest streamingManifest(
    std::vector<RegionalModelDistribution::FileArtifact> files,
    RegionalModelDistribution::RedistributionStatus status = RegionalModelDistribution::RedistributionStatus::approved)
{
    using Distribution = RegionalModelDistribution;
    Distribution::Pack pack;
    pack.id = QString::fromLatin1(NemotronModelPack::packID);
    pack.displayName = u"Streaming speech"_qs;
    pack.repository = QString::fromLatin1(NemotronModelPack::repository);
    pack.revision = QString::fromLatin1(NemotronModelPack::revision);
    // Copied from the id, so the id has to be set before this line.
    pack.installDirectory = pack.id;
    pack.redistributionStatus = status;
    pack.allowsUpstreamFallback = true;
    pack.licenses = {Distribution::LicenseRequirement{u"MIT"_qs, u"MIT License"_qs, u"https://example.com/license"_qs,
                                                      u"LICENSE"_qs, {}, {}, {}, false, {}}};
    pack.files = std::move(files);
    return manifestOf({pack});
}

// The manifest as JSON at `path`, padded with spaces to `paddedSize` bytes.
inline void writeManifest(const QString& path, const RegionalModelDistribution::Manifest& manifest,
                          qint64 paddedSize = 0)
{
    QByteArray bytes = QJsonDocument(manifest.toJson()).toJson();
    // A 900-byte manifest with a paddedSize of 1000 gets 100 trailing spaces, and a size at or
    // below the JSON's own length changes nothing. JSON allows whitespace after the value, so the
    // padded file still parses.
    if (paddedSize > bytes.size())
        bytes.append(QByteArray(paddedSize - bytes.size(), ' '));
    QFile file(path);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Writes the 17 files of the variant into `directory`, each non-empty.
inline void writeInstalledVariant(const QString& directory)
{
    for (const QString& file : NemotronModelPack::requiredFiles()) {
        const QString path = QDir(directory).filePath(file);
        // QFile creates no folders, so the parent path is made first; this also creates
        // `directory` itself.
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.toUtf8());
    }
}

// An engine over the fake backend, its own coordinators, catalog and
// download centre, in a temporary home.
class NemotronTestFixture : public ::testing::Test {
protected:
    // A 64-bit type, because 32 * GiB is 34,359,738,368 and would not fit in 32 bits.
    static constexpr std::uint64_t GiB = 1'073'741'824;

    // Declared first and so destroyed last: the folder is deleted only after the members below,
    // which may still use paths in it, are gone.
    QTemporaryDir home;
    // Read while the members are initialised, which is before SetUp overwrites the variable.
    QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    // Declaration order matters here: the coordinator is built from `compute`, and the registry
    // below from both.
    std::shared_ptr<LocalResourceCoordinator> coordinator = LocalResourceCoordinator::create(compute, machine());
    LocalEngineResourceRegistry registry{coordinator, compute};
    std::optional<QString> manifestURL; // none: no manifest governs the pack
    std::shared_ptr<RegionalModelDownloader> downloader;
    std::unique_ptr<RegionalModelCatalog> catalog;
    ModelDownloadCenter center;
    std::shared_ptr<FakeStreamingAsrBackend> backend;
    StatusLog statuses;
    std::unique_ptr<NemotronStreamEngine> engine;

    // Static because a member initialiser calls it while the fixture is still being built. The
    // coordinator is told of 32 GiB whatever the host really has.
    static LocalResourceEnvironment machine()
    {
        LocalResourceEnvironment environment;
        environment.physicalMemoryBytes = 32 * GiB;
        return environment;
    }

    void SetUp() override
    {
        // Comes before anything is built, so that code below that looks up the data home finds the
        // temporary one.
        qputenv("XDG_DATA_HOME", home.filePath(u"data"_qs).toUtf8());
        RegionalModelDownloader::Configuration configuration;
        configuration.rootURL = home.filePath(u"data/Quillmarsh/models/v1"_qs);
        configuration.localReuseRoots = QStringList{};
        downloader = std::make_shared<RegionalModelDownloader>(configuration);
        catalog = std::make_unique<RegionalModelCatalog>(downloader, [this] { return manifestURL; });
        backend = std::make_shared<FakeStreamingAsrBackend>(home.filePath(u"backend-cache"_qs));
        engine = std::make_unique<NemotronStreamEngine>(dependencies());
    }

    void TearDown() override
    {
        // As the last member the engine would be destroyed first anyway; resetting it here also
        // ends it while XDG_DATA_HOME still names the temporary home.
        engine.reset();
        qputenv("XDG_DATA_HOME", savedDataHome);
    }

    // Returned by value, so a test can replace one field, such as the backend, and build another
    // engine from the rest.
    NemotronStreamEngine::Dependencies dependencies(NemotronModelPins pins = {})
    {
        NemotronStreamEngine::Dependencies d;
        d.backend = backend;
        d.catalog = catalog.get();
        d.registry = &registry;
        d.downloadCenter = &center;
        d.manifestURL = [this] { return manifestURL; };
        d.pins = std::move(pins);
        return d;
    }

    // A variant folder the adaptive setup vouched for, with all its files.
    QString installVerifiedFolder()
    {
        const QString folder = home.filePath(u"verified/multilingual/560ms"_qs);
        writeInstalledVariant(folder);
        // The mark goes to the engine held at this moment, so a test that swaps `engine` has to
        // call this after the swap.
        engine->markVerifiedByInventory(folder);
        return folder;
    }

    NemotronStreamEngine::Models load(bool allowsDownload)
    {
        return onWorker([&] { return engine->loadSharedModels(allowsDownload, statuses.callback()); });
    }

    // None when the coordinator lists no worker under the engine's id, so tests that dereference
    // the result also rely on the worker being registered.
    std::optional<LocalWorkerSnapshot> worker() const
    {
        for (const auto& snapshot : coordinator->currentSnapshot().workers) {
            if (snapshot.id == LocalWorkerID(QString::fromLatin1(NemotronStreamEngine::workerID)))
                return snapshot;
        }
        return std::nullopt;
    }
};

} // namespace qm::test
