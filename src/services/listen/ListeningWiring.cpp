// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ListeningWiring.h"

#include "core/AppContext.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "platform/pulse/PulseMicrophoneSource.h"
#include "platform/pulse/PulseSystemAudioSource.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/listen/ListeningSessionController.h"
#include "services/listen/LiveCaptionsController.h"
#include "services/listen/PocketsphinxCaptionStreaming.h"
#include "services/listen/PositionLocator.h"
#include "services/listen/RecorderMicrophone.h"
#include "services/listen/RecorderSystemAudio.h"
#include "services/sources/SourceLibraryController.h"
#include "services/transcription/TranscriptionService.h"
#include "services/wiring/ServicesModule.h"

#include <algorithm>

namespace qm {

namespace {

// Live speech waits for the compute permit while other work holds it.
bool liveSpeechWaitsForOtherWork(const LocalComputeCoordinator& compute)
{
    using Workload = LocalComputeCoordinator::Workload;
    const LocalComputeCoordinator::QueueStatus status = compute.queueStatus();
    const bool liveWaits = std::any_of(status.waiting.begin(), status.waiting.end(),
                                       [](const auto& entry) { return entry.workload == Workload::interactiveSpeech; });
    return liveWaits && status.active && status.active->workload != Workload::interactiveSpeech;
}

} // namespace

void wireListening(AppContext& context, ServicesModule& services, SourceLibraryController& sources,
                   const SpeechEngineReadiness& readiness, LocalComputeCoordinator& compute,
                   std::shared_ptr<PocketsphinxDecoderPool> systemSpeechDecoders)
{
    TranscriptionService& transcription = services.transcription;
    ListeningSessionController::Dependencies deps;
    // A source per recorder: a restarted recorder must not share a capture
    // with the one that died, nor Listen mode's microphone with dictation's.
    deps.makeSystemAudio = [] { return std::make_unique<RecorderSystemAudio>(std::make_shared<PulseSystemAudioSource>()); };
    deps.makeMicrophone = [] { return std::make_unique<RecorderMicrophone>(std::make_shared<PulseMicrophoneSource>()); };
    deps.defaults = &UserDefaults::standard();
    deps.transcription = context.transcription;
    deps.detectedLanguage = [&transcription]() -> std::optional<QString> {
        const QString language = transcription.status().detectedLanguage();
        return language.isEmpty() ? std::nullopt : std::optional<QString>(language);
    };
    deps.readiness = readiness;
    // The services are wired before product health: looked up at each report.
    deps.productHealth = [&context] { return context.productHealth.get(); };
    deps.readingPosition = [&sources](const std::optional<QString>& sessionText) {
        const std::optional<TrackedSource>& active = sources.activeSource();
        if (sessionText && active && active->status == TrackedSource::Status::ready)
            PositionLocator::shared().update(*sessionText, active->transcript);
        else
            PositionLocator::shared().reset();
    };
    deps.hotkey = std::make_unique<GlobalChordHotkey>();
    deps.liveSpeechWaitsForOtherWork = [&compute] { return liveSpeechWaitsForOtherWork(compute); };
    auto listening = std::make_shared<ListeningSessionController>(std::move(deps));
    context.listening = listening;
    services.listening = listening;

    LiveCaptionsController::Dependencies captions;
    captions.makeMicrophone = [] { return std::make_unique<RecorderMicrophone>(std::make_shared<PulseMicrophoneSource>()); };
    // Captions stream over the system engine's live session wherever it
    // recognises the language, on a decoder of the engine's own pool; for any
    // other they are cut into chunks for the service.
    captions.streaming = std::make_shared<PocketsphinxCaptionStreaming>(std::move(systemSpeechDecoders));
    captions.defaults = &UserDefaults::standard();
    captions.transcription = context.transcription;
    captions.hotkey = std::make_unique<GlobalChordHotkey>();
    auto liveCaptions = std::make_shared<LiveCaptionsController>(std::move(captions));
    context.liveCaptions = liveCaptions;
    services.liveCaptions = liveCaptions;
}

} // namespace qm
