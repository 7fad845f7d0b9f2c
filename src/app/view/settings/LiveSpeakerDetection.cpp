// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveSpeakerDetection.h"

#include "speech/diarization/DiarizationService.h"

namespace qm {

SpeakerDetection::State LiveSpeakerDetection::state() const
{
    return {m_service.isPreparing(), m_service.isReady(), m_service.note()};
}

void LiveSpeakerDetection::observe(QObject* context, std::function<void()> changed)
{
    QObject::connect(&m_service, &DiarizationService::stateChanged, context, std::move(changed));
}

void LiveSpeakerDetection::cancelPrepare()
{
    m_service.cancelPrepare();
}

void LiveSpeakerDetection::prepareFromSettings()
{
    // The service publishes its progress and outcome itself.
    m_service.prepareFromSettings();
}

} // namespace qm
