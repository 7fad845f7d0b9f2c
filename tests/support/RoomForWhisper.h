// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveEngineAvailability.h"
#include "models/adaptive/AdaptiveModelAdmission.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/MacHardwareSnapshot.h"

#include <algorithm>

namespace qm::test {

// Whether this computer's disk has room for the smallest Whisper model with
// the headroom the setup keeps. Below that the setup rightly keeps the
// system engine, so a test of what the setup proposes on this computer
// cannot expect a Whisper model there.
inline bool hasRoomForAWhisperModel(const MacHardwareSnapshot& hardware)
{
    const AdaptiveModelAdmission admission = admitModel(
        AdaptiveModelSpec::spec(AdaptiveModelID::whisperSmall216MB), hardware, false, AllEnginesAvailable());
    return std::none_of(admission.failures.begin(), admission.failures.end(), [](const AdaptiveAdmissionFailure& failure) {
        return failure.kind == AdaptiveAdmissionFailure::Kind::insufficientDisk;
    });
}

} // namespace qm::test
