// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/LocalEngineVerification.h"

#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveSetupReadings.h"

namespace qm {

namespace {

void verifySpeechEngine(const AdaptiveCurrentEngineSelection& selection, AdaptiveSetupReadings& readings,
                        AdaptiveLocalEngineVerification& verification)
{
    const QString& engine = selection.transcriptionEngineRaw;
    if (engine == AppSettings::whisperEngineValue()) {
        if (readings.isWhisperModelInstalled(selection.whisperModelRaw))
            verification.cachedWhisperModels.insert(selection.whisperModelRaw);
    } else if (engine == QLatin1String("gigaamV3")) {
        verification.isGigaAMVerified = readings.gigaAMFilesVerified();
    } else if (engine == QLatin1String("nemotron35")) {
        verification.isNemotronInstalled = readings.hasNemotronFiles();
    } else if (engine == QLatin1String("appleSpeech")) {
        verification.isAppleSpeechAvailable = readings.isSystemSpeechInstalled();
    }
}

} // namespace

AdaptiveLocalEngineVerification verifyLocalEngines(const AdaptiveCurrentEngineSelection& selection,
                                                   AdaptiveSetupReadings& readings)
{
    AdaptiveLocalEngineVerification verification;
    verifySpeechEngine(selection, readings, verification);
    if (selection.askEngineRaw == QLatin1String("builtin") && readings.isBuiltinModelCached(selection.builtinLLMModelRaw))
        verification.cachedBuiltinLLMModels.insert(selection.builtinLLMModelRaw);
    if (selection.ttsEngineRaw == QLatin1String("supertonic") &&
        readings.supertonicVoiceFilesVerified(selection.supertonicVoiceID))
        verification.verifiedSupertonicVoiceIDs.insert(selection.supertonicVoiceID);
    return verification;
}

} // namespace qm
