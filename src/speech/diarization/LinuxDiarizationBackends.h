// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/OfflineDiarizerBackend.h"
#include "speech/diarization/PyannoteBackend.h"

namespace qm {

// Whether speaker detection can run on this platform: neither back end below can.
inline constexpr bool linuxSpeakerDetectionRuns = false;

// This platform has neither speaker-diarization back end: creating either
// fails with SpeakerDetectionUnavailableError.
class LinuxOfflineDiarizerBackend final : public OfflineDiarizerBackend {
public:
    std::shared_ptr<OfflineDiarizerManager> createManager(const OfflineDiarizerConfiguration& configuration) override;
};

class LinuxPyannoteBackend final : public PyannoteBackend {
public:
    std::shared_ptr<PyannoteEngine> createEngine(const PyannoteEngineConfiguration& configuration) override;
};

} // namespace qm
