// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LinkDownloadCardModel.h"

#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionService.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"

namespace qm {

LinkDownloadCardModel::LinkDownloadCardModel(const ActivityCenterEnvironment& environment, QObject* parent)
    : DownloadStatusCardModel(environment.defaults ? *environment.defaults : UserDefaults::standard(), parent)
    , m_service(environment.transcription ? *environment.transcription : TranscriptionService::shared())
{
    connect(&m_service, &TranscriptionService::stateChanged, this, &LinkDownloadCardModel::changed);
}

DownloadStatusCardModel::State LinkDownloadCardModel::state() const
{
    return {m_service.isRemoteDownloading(), false, m_service.progressNote(), true};
}

void LinkDownloadCardModel::cancel()
{
    // The service terminates every link download's child process, stops its
    // run and shows "Cancelling…"; pressing again finds nothing left to end.
    m_service.cancelRemoteTranscription();
}

} // namespace qm
