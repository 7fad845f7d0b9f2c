// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ListenEngineCheck.h"

#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranscriptionEngineKind.h"
#include "services/dictation/SpeechEngineReadiness.h"

namespace qm {

// Tries the cases from cheapest to dearest and stops at the first that can decide. The answer may
// therefore come before this function returns, or later, after the speech server or an inventory
// scan has replied.
void checkListenEngine(const SpeechEngineReadiness& readiness, UserDefaults& defaults, SerialWorkQueue& worker,
                       std::function<void(bool ready)> answer)
{
    if (readiness.whisperReady())
        return answer(true);
    // An engine value that is missing or not recognised counts as Whisper.
    const TranscriptionEngineKind engine =
        transcriptionEngineKindFromRaw(SettingsKeys::transcriptionEngineRaw.read(defaults))
            .value_or(TranscriptionEngineKind::whisper);
    const bool autoRoute = SettingsKeys::autoRouteRussianToGigaAM.read(defaults);
    if (engine == TranscriptionEngineKind::appleSpeech)
        return answer(true); // the system engine ships with the application
    if (engine == TranscriptionEngineKind::qwen3asr) {
        // Asking the speech server blocks: the worker asks, the main thread hears.
        worker.post([qwenReady = readiness.qwenReady, answer] {
            const bool ready = qwenReady();
            postToMainThread([answer, ready] { answer(ready); });
        });
        return;
    }
    // Captures copies, since a scan may call it after this function has returned. The default case
    // is Whisper chosen but not loaded: then just automatic routing with a usable model can answer
    // true.
    auto judge = [readiness, engine, autoRoute, answer] {
        switch (engine) {
        case TranscriptionEngineKind::gigaamV3:
            return answer(readiness.hasVerifiedInventory() && readiness.ctcInstalled());
        case TranscriptionEngineKind::nemotron35: return answer(readiness.nemotronUsable());
        default: return answer(autoRoute && readiness.nemotronUsable());
        }
    };
    // With Whisper chosen and routing off no scan could change the outcome, so `judge` answers
    // false at once.
    const bool needsInventory = engine != TranscriptionEngineKind::whisper || autoRoute;
    if (needsInventory && !readiness.hasVerifiedInventory())
        readiness.scanInventory(judge);
    else
        judge();
}

} // namespace qm
