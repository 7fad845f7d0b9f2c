// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LinkDownloadCardModel.h"

#include "base/RequiredCollaborator.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"

namespace qm {

LinkDownloadCardModel::LinkDownloadCardModel(const ActivityCenterEnvironment& environment, QObject* parent)
    : DownloadStatusCardModel(requiredCollaborator(environment.defaults, "LinkDownloadCardModel", "defaults"), parent)
    , m_status(*environment.transcription)
    , m_jobs(*environment.transcriptionJobs)
{
    connect(&m_status, &TranscriptionStatus::stateChanged, this, &LinkDownloadCardModel::changed);
}

DownloadStatusCardModel::State LinkDownloadCardModel::state() const
{
    return {m_status.isRemoteDownloading(), false, m_status.progressNote(), true};
}

void LinkDownloadCardModel::cancel()
{
    // The jobs terminate every link download's child process, stop its
    // run and show "Cancelling…"; pressing again finds nothing left to end.
    m_jobs.cancelRemote();
}

} // namespace qm
