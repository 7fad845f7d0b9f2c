// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SpeakerDetectionUnavailableError.h"

#include "core/Localization.h"

namespace qm {

QString SpeakerDetectionUnavailableError::localizedDescription() const
{
    return localizedFromDefaults(englishMessage);
}

} // namespace qm
