// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/OfflineDiarizerBackend.h"
#include "speech/diarization/PyannoteBackend.h"
#include "speech/diarization/SpeakerPipelineOptions.h"

namespace qm {

// Whether speaker detection can run on this platform: both back ends below
// run the speaker pipeline on ONNX Runtime once their pack is installed.
inline constexpr bool linuxSpeakerDetectionRuns = true;

// The offline diarizer of this platform: the speaker pipeline over the file,
// read a window at a time, steered by the offline configuration (window step,
// minimum voiceprint length, threshold, exact speaker count, gap bridging,
// exclusive turns). Its pack folder is the store folder of the two graphs.
class LinuxOfflineDiarizerBackend final : public OfflineDiarizerBackend {
public:
    std::shared_ptr<OfflineDiarizerManager> createManager(const OfflineDiarizerConfiguration& configuration) override;
    // The pipeline options the offline configuration asks for.
    static SpeakerPipelineOptions pipelineOptions(const OfflineDiarizerConfiguration& configuration);
};

// The pipeline engine of this platform: the same speaker pipeline, windows
// every 2.5 s, over samples it is given or a file it reads a window at a time.
class LinuxPyannoteBackend final : public PyannoteBackend {
public:
    std::shared_ptr<PyannoteEngine> createEngine(const PyannoteEngineConfiguration& configuration) override;
    static SpeakerPipelineOptions pipelineOptions(const PyannoteDiarizationOptions& options);
};

} // namespace qm
