// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/ServiceSpeechReadiness.h"

#include "models/adaptive/AdaptiveModelID.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/nemotron/NemotronStreamEngine.h"

namespace qm {

SpeechEngineReadiness speechEngineReadinessOver(TranscriptionService& service)
{
    SpeechEngineReadiness readiness;
    TranscriptionStatus* status = &service.status();
    readiness.whisperReady = [status] { return status->state().whisperReady; };
    readiness.isLoadingModel = [status] { return status->state().isLoadingModel; };
    readiness.engineNote = [status] { return status->state().engineNote; };
    readiness.progressNote = [status] { return status->state().progressNote; };
    readiness.markJobFailed = [status] { status->setLastJobFailed(true); };
    readiness.hasVerifiedInventory = [] {
        const AdaptiveSetupController* setup = AdaptiveSetupController::shared();
        return setup && setup->hasVerifiedInventory();
    };
    readiness.scanInventory = [](std::function<void()> done) {
        AdaptiveSetupController* setup = AdaptiveSetupController::shared();
        if (!setup) {
            done();
            return;
        }
        setup->scanInstalledComponents(std::move(done));
    };
    readiness.nemotronUsable = [] {
        const AdaptiveSetupController* setup = AdaptiveSetupController::shared();
        return (setup && setup->isNemotronVerifiedAtLastScan()) || NemotronStreamEngine::shared().hasSharedModels();
    };
    readiness.ctcInstalled = [] {
        const AdaptiveSetupController* setup = AdaptiveSetupController::shared();
        return setup && setup->installedModelIDsAtLastScan().contains(AdaptiveModelID::gigaAMV3);
    };
    return readiness;
}

} // namespace qm
