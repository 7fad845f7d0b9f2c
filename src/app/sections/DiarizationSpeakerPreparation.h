// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SpeakerPreparation.h"
#include "speech/diarization/DiarizationService.h"

namespace qm {

// The job setup sheet's speaker preparation: the speech area's diarization service's.
class DiarizationSpeakerPreparation final : public SpeakerPreparation {
public:
    // `diarization` must outlive this object.
    explicit DiarizationSpeakerPreparation(DiarizationService& diarization) : m_diarization(diarization) {}

    void cancelPrepare() override { m_diarization.cancelPrepare(); }

private:
    DiarizationService& m_diarization;
};

} // namespace qm
