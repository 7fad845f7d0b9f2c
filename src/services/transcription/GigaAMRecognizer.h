// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <stop_token>

namespace qm {

class LocalInferenceSerialLane;

// One GigaAM engine instance as the transcription service uses it: its serial
// lane, whether its model is installed, and the text of a piece of audio.
// Tests put a scripted recogniser in its place.
class GigaAMRecognizer {
public:
    using Workload = LocalComputeCoordinator::Workload;
    using Progress = std::function<void(const QString&)>;

    virtual ~GigaAMRecognizer() = default;

    // The engine's lane; callers hold it around each `transcribe`.
    virtual LocalInferenceSerialLane& lane() = 0;
    // Whether the model is loaded or installed and verified. Blocking.
    virtual bool resolveInstallation() = 0;
    // The text of 16 kHz mono samples, or none when the engine gives nothing.
    // Blocking; never fails.
    virtual std::optional<QString> transcribe(std::span<const float> samples, bool allowsDownload, Workload workload,
                                              const Progress& progress, std::stop_token token) = 0;
};

} // namespace qm
