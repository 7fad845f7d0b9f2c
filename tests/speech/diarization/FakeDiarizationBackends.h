// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/OfflineDiarizerBackend.h"
#include "speech/diarization/PyannoteBackend.h"
#include "speech/diarization/SpeakerModelPacks.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace qm::test {

// Offline diarizers that answer with a fixed list of segments.
class FakeOfflineDiarizerBackend final : public OfflineDiarizerBackend {
public:
    // Holds a plain pointer to its back end and does not keep it alive, so the back end must
    // outlive each manager it created.
    struct Manager final : OfflineDiarizerManager {
        FakeOfflineDiarizerBackend* backend;
        explicit Manager(FakeOfflineDiarizerBackend* owner) : backend(owner) {}
        void initialize(const OfflineDiarizerModels& models) override
        {
            // The hook runs before the mutex is taken, so it may block or use the back end's lock
            // itself without a deadlock. During the hook this call is not yet counted in
            // initializations.
            if (backend->duringInitialize)
                backend->duringInitialize();
            std::lock_guard lock(backend->lock);
            backend->lastModels = models;
            ++backend->initializations;
        }
        // Returns a copy made under the lock, so a test may change the segments between calls. The
        // path is not opened.
        std::vector<OfflineDiarizerSegment> diarize(const QString&, std::stop_token) override
        {
            std::lock_guard lock(backend->lock);
            return backend->segments;
        }
    };

    std::shared_ptr<OfflineDiarizerManager> createManager(const OfflineDiarizerConfiguration& configuration) override
    {
        std::lock_guard guard(lock);
        lastConfiguration = configuration;
        ++creations;
        return std::make_shared<Manager>(this);
    }

    // Guards segments, lastModels and lastConfiguration. The counters are atomic and can be read
    // without it; duringInitialize is read outside it, so set the hook before other threads start.
    std::mutex lock;
    std::vector<OfflineDiarizerSegment> segments;
    std::function<void()> duringInitialize;
    OfflineDiarizerModels lastModels;
    OfflineDiarizerConfiguration lastConfiguration;
    std::atomic_int creations = 0;
    std::atomic_int initializations = 0;
};

// Pipeline engines that answer with a fixed list of segments.
class FakePyannoteBackend final : public PyannoteBackend {
public:
    // Like the offline manager, it borrows its back end, which must outlive it.
    struct Engine final : PyannoteEngine {
        FakePyannoteBackend* backend;
        explicit Engine(FakePyannoteBackend* owner) : backend(owner) {}
        void initialize() override {}
        // Loading is only counted. diarize does not depend on it and answers before a load or
        // after an unload as well.
        void loadModels() override { ++backend->modelLoads; }
        void unloadModels() override { ++backend->modelUnloads; }
        std::vector<PyannoteSegment> diarize(std::span<const float> samples,
                                             const PyannoteDiarizationOptions& options) override
        {
            std::lock_guard lock(backend->lock);
            backend->lastOptions = options;
            backend->lastSampleCount = samples.size();
            return backend->segments;
        }
        // The file's samples, read whole: a fake's files are a second long.
        std::vector<PyannoteSegment> diarizeFile(const QString& path, const PyannoteDiarizationOptions& options,
                                                 std::stop_token) override
        {
            // Going through diarize records the options and sample count for files too. The lock
            // is taken there, and taking it here as well would deadlock, as the mutex is not
            // recursive.
            return diarize(loadAudioSamples(path), options);
        }
    };

    std::shared_ptr<PyannoteEngine> createEngine(const PyannoteEngineConfiguration&) override
    {
        return std::make_shared<Engine>(this);
    }

    std::mutex lock;
    std::vector<PyannoteSegment> segments;
    // Empty until the first diarize call, which tells "not called" from "called with default
    // options".
    std::optional<PyannoteDiarizationOptions> lastOptions;
    size_t lastSampleCount = 0;
    std::atomic_int modelLoads = 0;
    std::atomic_int modelUnloads = 0;
};

// Packs that are installed where the test says; an install runs the test's work.
class FakeSpeakerModelPacks final : public SpeakerModelPacks {
public:
    using InstallWork = std::function<QString(Pack, std::stop_token)>;

    std::optional<QString> installedFolder(Pack pack) override
    {
        std::lock_guard guard(lock);
        // A lookup with find leaves the map unchanged, so asking for an absent pack does not make
        // it look installed.
        const auto found = folders.find(pack);
        return found == folders.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    QString install(Pack pack, const Progress&, std::stop_token token) override
    {
        // Counted before the work starts, so an install that throws is counted too.
        ++installs;
        // Runs without the lock, so the work can take it to add the pack to folders; install
        // itself does not record one. installWork must be set first, because calling an empty
        // std::function throws.
        return installWork(pack, token);
    }

    std::mutex lock;
    std::map<Pack, QString> folders;
    InstallWork installWork;
    std::atomic_int installs = 0;
};

} // namespace qm::test
