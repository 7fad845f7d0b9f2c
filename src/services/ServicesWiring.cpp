// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ServicesWiring.h"

#include "core/AppContext.h"
#include "library/HistoryStore.h"
#include "platform/http/HttpClient.h"
#include "services/AppTemporaryFileSweeper.h"
#include "services/FrontAppPaster.h"
#include "services/HelperLocation.h"
#include "services/MediaDownloader.h"
#include "services/SystemAudioCaptureWiring.h"
#include "services/TranscriptWriter.h"
#include "services/WebLinkAcquisitionWays.h"
#include "services/YtDlpProvisioner.h"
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
