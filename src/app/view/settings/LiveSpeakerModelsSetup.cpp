// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveSpeakerModelsSetup.h"

#include "speech/diarization/DiarizationService.h"


namespace qm {

SpeakerModelsSetup::State LiveSpeakerModelsSetup::state() const
{
    return {m_service.isPreparing(), m_service.isReady(), m_service.note(), m_service.lastError(),
            m_service.lastErrorCause()};
}

void LiveSpeakerModelsSetup::observe(QObject* context, std::function<void()> changed)
{
    QObject::connect(&m_service, &DiarizationService::stateChanged, context, std::move(changed));
}

SpeakerModelsSetup::Pack LiveSpeakerModelsSetup::pack()
{
    return {m_service.isPackInstalled(), m_service.packDownloadBytes()};
}

void LiveSpeakerModelsSetup::prepare()
{
    // The service publishes its progress and outcome itself.
    m_service.prepareFromSettings();
}

} // namespace qm
