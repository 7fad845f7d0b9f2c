// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/VideoDownloadCardModel.h"
#include "base/RequiredCollaborator.h"

#include "platform/UserDefaults.h"
#include "services/media/VideoDownloadController.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"

namespace qm {

VideoDownloadCardModel::VideoDownloadCardModel(const ActivityCenterEnvironment& environment, QObject* parent)
    : DownloadStatusCardModel(requiredCollaborator(environment.defaults, "VideoDownloadCardModel", "defaults"), parent)
    , m_controller(requiredCollaborator(environment.videoDownload, "VideoDownloadCardModel", "videoDownload"))
{
    connect(&m_controller, &VideoDownloadController::changed, this, &VideoDownloadCardModel::changed);
}

DownloadStatusCardModel::State VideoDownloadCardModel::state() const
{
    return {m_controller.isWorking(), m_controller.isError(), m_controller.statusNote(),
            m_controller.hasRunningHelper()};
}

void VideoDownloadCardModel::cancel()
{
    // What follows the end of the helper (status, flags, partial files) is
    // the controller's business.
    m_controller.cancel();
}

} // namespace qm
