// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveEngineVerification.h"

#include "models/adaptive/AdaptiveModelSpec.h"

namespace qm {

namespace {

// The speech server's pinned recognition packs, by "speech.qwen.asrMode".
QString qwenRecognitionRepository(const QString& mode)
{
    // Every mode other than "quality", an unknown one included, selects the smaller pack.
    return mode == QLatin1String("quality") ? QStringLiteral("mlx-community/Qwen3-ASR-1.7B-8bit")
                                            : QStringLiteral("mlx-community/Qwen3-ASR-0.6B-8bit");
}

// Whether the installed catalog holds a model of this role and runtime whose
// preference value is `value`.
bool isInstalledValue(const AdaptiveModelIDs& installed, AdaptiveModelRole role, AdaptiveModelRuntime runtime,
                      const QString& value)
{
    // Role, runtime and value have to match within one catalog entry; a value that belongs to a
    // model of another role or runtime does not count. An empty installed set gives false.
    for (AdaptiveModelID id : installed) {
        const AdaptiveModelSpec& spec = AdaptiveModelSpec::spec(id);
        if (spec.role == role && spec.runtime == runtime && spec.preferenceValue == value)
            return true;
    }
    return false;
}

} // namespace

AdaptiveLocalEngineVerification scanEngineVerification(const AdaptiveCurrentEngineSelection& selection,
                                                       const AdaptiveModelIDs& installed, bool isNemotronVerified,
                                                       const QSet<QString>& verifiedQwenRepositories,
                                                       bool isQwenRuntimeVerified)
{
    using Role = AdaptiveModelRole;
    using Runtime = AdaptiveModelRuntime;
    // Starts with nothing verified. The sets below receive at most the one value selected now, so
    // the result answers for this selection and is no list of everything installed.
    AdaptiveLocalEngineVerification verification;
    if (isInstalledValue(installed, Role::speechRecognition, Runtime::coreMLWhisper, selection.whisperModelRaw))
        verification.cachedWhisperModels.insert(selection.whisperModelRaw);
    if (isInstalledValue(installed, Role::languageModel, Runtime::mlx, selection.builtinLLMModelRaw))
        verification.cachedBuiltinLLMModels.insert(selection.builtinLLMModelRaw);
    // A single installed model covers every voice, so the selected voice id is entered without a
    // check of its own.
    if (installed.contains(AdaptiveModelID::supertonic3))
        verification.verifiedSupertonicVoiceIDs.insert(selection.supertonicVoiceID);
    verification.isGigaAMVerified = installed.contains(AdaptiveModelID::gigaAMV3);
    // Taken from the caller's flag; the installed set is not consulted for this engine.
    verification.isNemotronInstalled = isNemotronVerified;
    verification.isAppleSpeechAvailable = installed.contains(AdaptiveModelID::systemSpeech);
    // Recognition needs the runtime and the pack of the chosen mode, but no entry in the installed
    // set, which the voice below does need.
    verification.isQwenASRVerified =
        isQwenRuntimeVerified && verifiedQwenRepositories.contains(qwenRecognitionRepository(selection.qwenASRModeRaw));
    // Any mode but "studio" falls to the smaller voice model.
    const bool studio = selection.qwenTTSModeRaw == QLatin1String("studio");
    const AdaptiveModelID voice = studio ? AdaptiveModelID::qwen3TTS17B : AdaptiveModelID::qwen3TTS06B;
    verification.isQwenTTSVerified = isQwenRuntimeVerified && installed.contains(voice)
                                     && verifiedQwenRepositories.contains(AdaptiveModelSpec::spec(voice).repository);
    return verification;
}

} // namespace qm
