// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SpeakerPreparation.h"
#include "speech/diarization/DiarizationService.h"

namespace qm {

// The job setup sheet's speaker preparation: the process-wide diarization service's.
class DiarizationSpeakerPreparation final : public SpeakerPreparation {
public:
    void cancelPrepare() override { DiarizationService::shared().cancelPrepare(); }
};

} // namespace qm
