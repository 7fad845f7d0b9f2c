// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalInstallFlights.h"
#include "speech/parakeet/FakeBatchAsrBackend.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/parakeet/ParakeetTestPack.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/models/RegionalModelsHome.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace qm::test {

// A fast speech engine over a fake recogniser, a coordinator of its own, a
// catalog reading the test's manifest and an installer whose work the test
// writes.
class ParakeetEngineFixture : public ::testing::Test, protected RegionalModelsHome {
protected:
    using InstallWork = RegionalInstallFlights::InstallWork;

    // Looked up when an install runs, not when the installer is built, so a test may assign it
    // after SetUp, but must do so before a load that downloads.
    InstallWork installWork;
    // Raised before the work runs, so an install that fails is counted as well.
    std::atomic_int installs = 0;
    std::unique_ptr<RegionalInstallFlights> installer;
    // Shared with the engine; a test that puts another backend here must also call makeEngine, or
    // the engine keeps the old one.
    std::shared_ptr<FakeBatchAsrBackend> backend = std::make_shared<FakeBatchAsrBackend>();
    ParakeetTestPack pack;
    // Guards notes, which the engine's sink may append to from a worker thread.
    std::mutex notesLock;
    QStringList notes;
    // Declared last and so destroyed first: the engine holds raw pointers to the installer and to
    // base class members, and its sink writes to notes.
    std::unique_ptr<ParakeetEngine> engine;

    void SetUp() override
    {
        installer = std::make_unique<RegionalInstallFlights>(
            *downloader, [this](const auto& request, const auto& progress, std::stop_token token) {
                ++installs;
                return installWork(request, progress, token);
            });
        engine = makeEngine(backend);
    }

    void TearDown() override
    {
        // Runs what is still queued for the main thread while the engine and the other members
        // exist.
        test::drainMainThread();
    }

    // `layouts` empty: the test pack's layout alone.
    std::unique_ptr<ParakeetEngine> makeEngine(std::shared_ptr<BatchAsrBackend> recogniser,
                                               std::vector<const ParakeetPackLayout*> layouts = {})
    {
        // The catalog, installer, registry and download center are passed as plain pointers.
        // Replacing one of them in a test calls for a new engine.
        ParakeetEngine::Dependencies d;
        d.backend = std::move(recogniser);
        d.catalog = catalog.get();
        d.installer = installer.get();
        d.registry = &registry;
        d.downloadCenter = &center;
        d.layouts = layouts.empty() ? std::vector{pack.layout} : std::move(layouts);
        auto made = std::make_unique<ParakeetEngine>(d);
        made->setFallbackNoteSink([this](const QString& note) {
            std::lock_guard lock(notesLock);
            notes.append(note);
        });
        return made;
    }

    QStringList takeNotes()
    {
        std::lock_guard lock(notesLock);
        // Empties the list as it returns it, so a second call gives only the notes added since the
        // first.
        return std::exchange(notes, {});
    }

    // Until this runs, manifestURL keeps its initial value, which is how tests stand for a release
    // without a manifest.
    void publish() { pack.publish(manifestPath()); manifestURL = manifestPath(); }
    QString manifestPath() const { return home.filePath(u"regional-model-manifest.json"_qs); }
    QString installFolder() const { return downloader->installDirectory(pack.pack()); }
    // Publishes the pack and lays it down as an earlier installation left it.
    void install()
    {
        publish();
        // Writes the files directly, not through the installer, so installs stays 0.
        pack.writeInto(installFolder());
    }

    bool ensureLoaded(bool allowsDownload)
    {
        // The main thread must go on handling events during the call: the download test's install
        // work waits for signals delivered there.
        return onWorker([&] { return engine->ensureLoaded(allowsDownload); });
    }

    std::optional<QString> transcribe(qsizetype sampleCount, std::optional<QString> language = std::nullopt)
    {
        return onWorker([&] {
            // The count must not be negative, since the cast would turn it into a huge size.
            const std::vector<float> samples(std::size_t(sampleCount), 0.25f);
            return engine->transcribe(samples, language, LocalComputeCoordinator::Workload::interactiveSpeech);
        });
    }

    std::optional<LocalWorkerSnapshot> worker() const
    {
        // Searches a fresh snapshot and returns a copy. No value means the worker was never
        // registered, which differs from one registered but not resident.
        for (const auto& candidate : coordinator->currentSnapshot().workers) {
            if (candidate.id == LocalWorkerID(ParakeetEngine::workerID))
                return candidate;
        }
        return std::nullopt;
    }
};

} // namespace qm::test
