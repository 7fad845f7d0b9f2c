// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/OfflineDiarizerConfiguration.h"

#include <QString>

#include <memory>
#include <stop_token>
#include <vector>

namespace qm {

// One timed speaker segment of the offline diarizer; only these fields are read.
struct OfflineDiarizerSegment {
    QString speakerId;
    float start = 0;
    float end = 0;
};

// What the offline diarizer is initialised with: the pack folder holding its
// four compiled models, which the back end's model loader reads, and the PLDA
// psi vector read by loadPLDAParameters.
struct OfflineDiarizerModels {
    QString folder;
    std::vector<double> pldaPsi;
};

// One offline diarizer built from a configuration. Calls may block; they run
// on the caller's worker thread.
class OfflineDiarizerManager {
public:
    virtual ~OfflineDiarizerManager() = default;
    // Loads the compiled models of `models.folder` and takes the PLDA vector.
    virtual void initialize(const OfflineDiarizerModels& models) = 0;
    // Reads and resamples the audio or video file itself; may stop early
    // with CancellationError once `token` stops.
    virtual std::vector<OfflineDiarizerSegment> diarize(const QString& path, std::stop_token token) = 0;
};

// The platform's offline diarizer.
class OfflineDiarizerBackend {
public:
    virtual ~OfflineDiarizerBackend() = default;
    virtual std::shared_ptr<OfflineDiarizerManager> createManager(const OfflineDiarizerConfiguration& configuration) = 0;
};

} // namespace qm
