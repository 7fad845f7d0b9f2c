// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/ServiceSpeechReadiness.h"

#include "models/adaptive/AdaptiveModelID.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/nemotron/NemotronStreamEngine.h"

namespace qm {

SpeechEngineReadiness speechEngineReadinessOver(TranscriptionService& service, AdaptiveSetupController& setup,
                                                const NemotronStreamEngine& streaming)
{
    SpeechEngineReadiness readiness;
    TranscriptionStatus* status = &service.status();
    readiness.whisperReady = [status] { return status->state().whisperReady; };
    readiness.isLoadingModel = [status] { return status->state().isLoadingModel; };
    readiness.engineNote = [status] { return status->state().engineNote; };
    readiness.progressNote = [status] { return status->state().progressNote; };
    readiness.markJobFailed = [status] { status->setLastJobFailed(true); };
    AdaptiveSetupController* controller = &setup;
    readiness.hasVerifiedInventory = [controller] { return controller->hasVerifiedInventory(); };
    readiness.scanInventory = [controller](std::function<void()> done) {
        controller->scanInstalledComponents(std::move(done));
    };
    readiness.nemotronUsable = [controller, streaming = &streaming] {
        return controller->isNemotronVerifiedAtLastScan() || streaming->hasSharedModels();
    };
    readiness.ctcInstalled = [controller] {
        return controller->installedModelIDsAtLastScan().contains(AdaptiveModelID::gigaAMV3);
    };
    return readiness;
}

} // namespace qm
