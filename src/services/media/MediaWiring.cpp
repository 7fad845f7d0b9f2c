// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/MediaWiring.h"

#include "base/Clock.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/MediaDownloader.h"
#include "services/media/VideoDownloadController.h"
#include "services/media/helper/YtDlpProvisioner.h"

#include <utility>

namespace qm {

void wireMedia(const HttpClient& http, LocalComputeCoordinator& compute, ModelDownloadCenter& downloads,
               UsageTelemetry::FailureBox& failures)
{
    MediaDownloader::setCollaborators(http, compute, failures, Clock::system());
    // Before the main window and the assistant's tools first ask for the
    // shared video downloads, which time their "Saved" note with it.
    VideoDownloadController::Environment videos;
    videos.clock = &Clock::system();
    VideoDownloadController::setSharedEnvironment(std::move(videos));
    // Link flows install the pinned helper through the provisioner; its status
    // lines keep their "helper:" tag, which each flow strips.
    MediaDownloader::helperInstaller() = [&downloads](const auto& status, std::stop_token token) {
        return YtDlpProvisioner::ensureInstalled({downloads}, status, std::move(token));
    };
}

} // namespace qm
