// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "core/settings/AppSettings.h"
#include "core/AppFolders.h"
#include "models/SHA256Digest.h"
#include "services/transcription/FakeTranscriptionNeighbours.h"
#include "services/transcription/TranscriptionService.h"
#include "services/transcription/WhisperModelFiles.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/fakes/FakeWhisperEngine.h"
#include "support/models/Manifests.h"
#include "support/models/RegionalModelsHome.h"
#include "support/models/ServedPackInstaller.h"
#include "support/services/TranscriptionDependencies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <map>

namespace qm::test {

// A transcription service over a fake Whisper engine, its own coordinator and
// manual clock, and a regional catalog and installer whose only host is the
// test's HTTPS server, in a data folder of its own.
class WhisperPreparationFixture : public ::testing::Test,
                                  protected RegionalModelsHome,
                                  protected ServedPackInstaller {
protected:
    static constexpr auto small = "openai_whisper-small_216MB";
    static constexpr auto turbo = "openai_whisper-large-v3-v20240930_turbo_632MB";
    static constexpr auto revision = "97a5bf9bbc74c7d9c12c755d04dea59e672e3808";

    ManualClock clock;
    std::shared_ptr<FakeWhisperBackend> backend = std::make_shared<FakeWhisperBackend>();
    std::shared_ptr<FakeTranscriptionNeighbours> neighbours = std::make_shared<FakeTranscriptionNeighbours>();
    std::unique_ptr<TranscriptionService> service;
    std::map<QString, QByteArray> packFiles; // relative path -> contents

    WhisperPreparationFixture()
        : RegionalModelsHome(32 * GiB, [] { return TranscriptionService::modelsFolder(); })
        , ServedPackInstaller(*downloader)
    {
    }

    void SetUp() override
    {
        neighbours->pinnedModels = {QString::fromLatin1(small), QString::fromLatin1(turbo)};
        neighbours->pin = {u"owner/whisper-coreml"_qs, QString::fromLatin1(revision)};
        service = makeService();
    }

    void TearDown() override
    {
        test::drainMainThread();
        service.reset();
    }

    // Over the fake back end, or the one given (null: the build's own), and
    // the file and sample engines given (null: the scripted ones).
    std::unique_ptr<TranscriptionService> makeService(
        std::optional<std::shared_ptr<WhisperEngineBackend>> chosenBackend = std::nullopt,
        std::shared_ptr<FileTranscriptionEngines> fileEngines = nullptr,
        std::shared_ptr<SampleSpeechEngines> sampleEngines = nullptr)
    {
        TranscriptionService::Dependencies d = test::transcriptionDependencies();
        if (fileEngines)
            d.fileEngines = std::move(fileEngines);
        if (sampleEngines)
            d.sampleEngines = std::move(sampleEngines);
        d.settings = &AppSettings::shared();
        d.backend = chosenBackend.value_or(backend);
        d.neighbours = neighbours;
        d.catalog = catalog.get();
        d.installer = &installer;
        d.registry = &registry;
        d.downloadCenter = &center;
        d.clock = &clock;
        d.documentsFolder = home.filePath(u"Documents"_qs);
        return std::make_unique<TranscriptionService>(d);
    }

    // The model's pack: its ggml file, larger than a mebibyte so the download
    // reports whole mebibytes, or the bytes given.
    void makePackFiles(const QString& model, const QStringList& emptyFiles = {},
                       const std::optional<QByteArray>& modelBytes = std::nullopt)
    {
        packFiles.clear();
        for (const QString& path : WhisperModelFiles::requiredRelativePaths(model))
            packFiles[path] = emptyFiles.contains(path) ? QByteArray() : modelBytes.value_or(QByteArray(1'200'000, 'w'));
    }

    RegionalModelDistribution::Pack pack() const
    {
        RegionalModelDistribution::Pack pack;
        pack.id = u"whisper-coreml"_qs;
        pack.displayName = u"Whisper"_qs;
        pack.repository = neighbours->pin.repository;
        pack.revision = neighbours->pin.revision;
        pack.installDirectory = u"whisper-coreml"_qs;
        pack.redistributionStatus = RegionalModelDistribution::RedistributionStatus::approved;
        pack.licenses = {RegionalModelDistribution::LicenseRequirement{
            u"MIT"_qs, u"MIT License"_qs, u"https://example.com/license"_qs, u"LICENSE"_qs, {}, {}, {}, false, {}}};
        pack.allowsUpstreamFallback = true;
        for (const auto& [path, data] : packFiles)
            pack.files.push_back({path, SHA256Digest::hexString(SHA256Digest::of(data)), data.size(), std::nullopt,
                                  std::nullopt});
        return pack;
    }

    // Publishes a released manifest with the pack of `model`.
    void publish(const QString& model, const QStringList& emptyFiles = {},
                 const std::optional<QByteArray>& modelBytes = std::nullopt)
    {
        makePackFiles(model, emptyFiles, modelBytes);
        const QString path = home.filePath(u"regional-model-manifest.json"_qs);
        ASSERT_TRUE(test::writeManifestFile(path, test::manifestOf({pack()})));
        manifestURL = path;
    }

    // The server answers one request for every file of the pack.
    void serveFiles()
    {
        for (const auto& [path, data] : packFiles) {
            const std::string hub = "/" + neighbours->pin.repository.toStdString() + "/resolve/"
                                    + neighbours->pin.revision.toStdString() + "/" + path.toStdString();
            server.expect("GET", hub, server.serveFile({.data = data.toStdString()}));
        }
    }

    QString installedModelFolder(const QString& model) const
    {
        return WhisperModelFiles::variantFolder(downloader->installDirectory(pack()), model);
    }

    // Prepares on a worker and records every engine note.
    QStringList load(const QString& model, bool asUserChoice = false, bool allowDownload = true)
    {
        QStringList notes;
        std::mutex lock;
        onWorker([&] {
            service->loadModel(model, asUserChoice, allowDownload, [&](const QString& note) {
                std::lock_guard hold(lock);
                notes.append(note);
            });
        });
        drainMainThread();
        return notes;
    }

    std::optional<LocalWorkerSnapshot> speechWorker() const
    {
        for (const auto& worker : coordinator->currentSnapshot().workers) {
            if (worker.id == LocalWorkerID(QString::fromLatin1(TranscriptionService::speechWorkerID)))
                return worker;
        }
        return std::nullopt;
    }
};

} // namespace qm::test
