// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace qm {

// Where the pyannote-style engine finds its pinned pack, and how it runs.
struct PyannoteEngineConfiguration {
    QString repository;
    QString modelFolder;
    QString revision;
    bool download = false;
    bool load = false;
    bool verbose = false;
    QString logLevel;
    bool fullRedundancy = false;
    int segmenterWorkers = 1;
};

// The options of one diarization.
struct PyannoteDiarizationOptions {
    std::optional<int> numberOfSpeakers; // none: the engine finds the count
    bool exclusiveReconciliation = true;
};

// One segment of the engine's result: the indices of the speakers it is
// attributed to (one, several or none) and its times in seconds.
struct PyannoteSegment {
    std::vector<int> speakers;
    float start = 0;
    float end = 0;
};

// One engine instance. Calls may block; they run on the caller's worker thread.
class PyannoteEngine {
public:
    virtual ~PyannoteEngine() = default;
    virtual void initialize() = 0;
    virtual void loadModels() = 0;
    virtual void unloadModels() = 0;
    // 16 kHz mono samples.
    virtual std::vector<PyannoteSegment> diarize(std::span<const float> samples,
                                                 const PyannoteDiarizationOptions& options) = 0;
    // An audio or video file, which the engine reads itself (a window at a
    // time, so its audio is never held whole). Throws AudioSampleLoaderError
    // when the file cannot be read, CancellationError once `token` stops.
    virtual std::vector<PyannoteSegment> diarizeFile(const QString& path, const PyannoteDiarizationOptions& options,
                                                     std::stop_token token) = 0;
};

// The platform's pyannote-style speaker-diarization engine.
class PyannoteBackend {
public:
    virtual ~PyannoteBackend() = default;
    virtual std::shared_ptr<PyannoteEngine> createEngine(const PyannoteEngineConfiguration& configuration) = 0;
};

} // namespace qm
