// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/LinuxDiarizationBackends.h"

#include "speech/diarization/SpeakerDetectionUnavailableError.h"

namespace qm {

std::shared_ptr<OfflineDiarizerManager> LinuxOfflineDiarizerBackend::createManager(const OfflineDiarizerConfiguration&)
{
    throw SpeakerDetectionUnavailableError();
}

std::shared_ptr<PyannoteEngine> LinuxPyannoteBackend::createEngine(const PyannoteEngineConfiguration&)
{
    throw SpeakerDetectionUnavailableError();
}

} // namespace qm
