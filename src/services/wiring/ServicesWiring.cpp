// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/wiring/ServicesWiring.h"

#include "core/AppContext.h"
#include "library/HistoryStore.h"
#include "platform/http/HttpClient.h"
#include "services/output/AppTemporaryFileSweeper.h"
#include "services/output/FrontAppPaster.h"
#include "models/ModelDownloadCenter.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/media/MediaWiring.h"
#include "services/capture/SystemAudioCaptureWiring.h"
#include "services/output/TranscriptWriter.h"
#include "services/adaptive/AdaptiveSetupWiring.h"
#include "services/transcription/TranscriptionService.h"
#include "services/transcription/TranscriptionServiceAttachment.h"

#include <QGuiApplication>

namespace qm {

void wireServices(AppContext& context)
{
    wireMedia(HttpClient::shared(), LocalComputeCoordinator::shared(), ModelDownloadCenter::shared());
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
