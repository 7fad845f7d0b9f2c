// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/OfflineDiarizerBackend.h"

#include <span>

namespace qm::test {

// A stand-in diarizer for end-to-end tests: speech is found by frame energy
// (a silence of 300 ms or more ends a segment), each segment's median pitch
// is clustered into two speakers, and neighbouring segments of one speaker
// are joined into one turn, labelled "SPEAKER_00"/"SPEAKER_01" in order of
// appearance.
std::vector<OfflineDiarizerSegment> diarizeByEnergyAndPitch(std::span<const float> samples);

// An offline back end whose managers read the file and diarize it as above.
class EnergyDiarizerBackend final : public OfflineDiarizerBackend {
public:
    std::shared_ptr<OfflineDiarizerManager> createManager(const OfflineDiarizerConfiguration& configuration) override;
};

} // namespace qm::test
