// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveModelsOnDisk.h"

#include "models/adaptive/AdaptiveSetupReadings.h"

namespace qm {

// Maps each catalog model to the one check in AdaptiveSetupReadings that can vouch for its files,
// chosen by runtime and, where a runtime serves several models, by role or id.
// verifiedInstalledModelIDs runs that check over the whole catalog, and isDecisionAvailableOffline
// applies it to one planned model.
bool isCatalogModelOnDisk(const AdaptiveModelSpec& model, const QString& voiceID, AdaptiveSetupReadings& readings)
{
    const bool isVoice = model.role == AdaptiveModelRole::textToSpeech;
    switch (model.runtime) {
    case AdaptiveModelRuntime::system:
        return readings.isSystemSpeechInstalled();
    case AdaptiveModelRuntime::coreMLWhisper:
        return readings.isWhisperModelInstalled(model.preferenceValue);
    case AdaptiveModelRuntime::mlx:
    case AdaptiveModelRuntime::ollama:
        return readings.isBuiltinModelCached(model.preferenceValue);
    case AdaptiveModelRuntime::onnx:
        // The ONNX runtime serves both a voice and a speech model, so the role decides; voiceID
        // matters only on this branch.
        return isVoice ? readings.supertonicVoiceFilesVerified(voiceID) : readings.gigaAMFilesVerified();
    case AdaptiveModelRuntime::mlxAudioSidecar:
        // The flag picks between the two studio voices: true asks for the 1.7B pack, false for the
        // 0.6B one.
        return isVoice && readings.isQwenVoicePackInstalled(model.id == AdaptiveModelID::qwen3TTS17B);
    }
    // Reached only by a runtime value outside the cases above, which counts as not installed.
    return false;
}

AdaptiveModelIDs verifiedInstalledModelIDs(const QString& voiceID, AdaptiveSetupReadings& readings)
{
    AdaptiveModelIDs installed;
    for (const AdaptiveModelSpec& model : AdaptiveModelSpec::catalog())
        if (isCatalogModelOnDisk(model, voiceID, readings))
            installed.insert(model.id);
    return installed;
}

bool isDecisionAvailableOffline(const AdaptiveModelDecision& decision, const QString& voiceID,
                                AdaptiveSetupReadings& readings)
{
    // The system recogniser comes with the system packages: there is never
    // anything to download for it.
    if (decision.model.runtime == AdaptiveModelRuntime::system)
        return true;
    return isCatalogModelOnDisk(decision.model, voiceID, readings);
}

} // namespace qm
