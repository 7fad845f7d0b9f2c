// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/ServiceSpeechReadiness.h"

#include "models/adaptive/AdaptiveModelID.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/nemotron/NemotronStreamEngine.h"

namespace qm {

SpeechEngineReadiness speechEngineReadinessOver(TranscriptionService& service,
                                                std::function<AdaptiveSetupController*()> setup,
                                                const NemotronStreamEngine& streaming)
{
    SpeechEngineReadiness readiness;
    TranscriptionStatus* status = &service.status();
    readiness.whisperReady = [status] { return status->state().whisperReady; };
    readiness.isLoadingModel = [status] { return status->state().isLoadingModel; };
    readiness.engineNote = [status] { return status->state().engineNote; };
    readiness.progressNote = [status] { return status->state().progressNote; };
    readiness.markJobFailed = [status] { status->setLastJobFailed(true); };
    readiness.hasVerifiedInventory = [setup] {
        const AdaptiveSetupController* controller = setup();
        return controller && controller->hasVerifiedInventory();
    };
    readiness.scanInventory = [setup](std::function<void()> done) {
        AdaptiveSetupController* controller = setup();
        if (!controller) {
            done();
            return;
        }
        controller->scanInstalledComponents(std::move(done));
    };
    readiness.nemotronUsable = [setup, streaming = &streaming] {
        const AdaptiveSetupController* controller = setup();
        return (controller && controller->isNemotronVerifiedAtLastScan()) || streaming->hasSharedModels();
    };
    readiness.ctcInstalled = [setup] {
        const AdaptiveSetupController* controller = setup();
        return controller && controller->installedModelIDsAtLastScan().contains(AdaptiveModelID::gigaAMV3);
    };
    return readiness;
}

} // namespace qm
