// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/wiring/ServicesWiring.h"

#include "core/AppContext.h"
#include "library/HistoryStore.h"
#include "platform/http/HttpClient.h"
#include "services/output/AppTemporaryFileSweeper.h"
#include "services/output/FrontAppPaster.h"
#include "services/media/HelperLocation.h"
#include "services/media/MediaDownloader.h"
#include "services/capture/SystemAudioCaptureWiring.h"
#include "services/output/TranscriptWriter.h"
#include "services/media/WebLinkAcquisitionWays.h"
#include "services/media/YtDlpProvisioner.h"
#include "services/adaptive/AdaptiveSetupWiring.h"
#include "services/transcription/TranscriptionService.h"
#include "services/transcription/TranscriptionServiceAttachment.h"

#include <QGuiApplication>

namespace qm {

void wireServices(AppContext& context)
{
    MediaDownloader::setLinkAcquisitionWays(
        std::make_shared<MediaDownloader::WebLinkAcquisitionWays>(HttpClient::shared()));
    // Link flows install the pinned helper through the provisioner; its status
    // lines keep their "helper:" tag, which each flow strips.
    MediaDownloader::helperInstaller() = [](const auto& status, std::stop_token token) {
        return YtDlpProvisioner::ensureInstalled(status, std::move(token));
    };
    HistoryStore::shared().setMirror(TranscriptWriter::shared());
    context.temporaryFiles = std::make_shared<AppTemporaryFileSweeper>();
    // The clipboard exists only in a graphical application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        context.paste = std::make_shared<FrontAppPaster>();
    wireSystemAudioCapture(context);
    context.transcription = std::make_shared<TranscriptionServiceAttachment>(TranscriptionService::shared());
    wireAdaptiveSetup(context);
}

} // namespace qm
