// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/RequiredPackPaths.h"

#include "models/adaptive/AdaptiveModelSpec.h"
#include "services/transcription/WhisperModelFiles.h"

namespace qm {

QSet<QString> requiredPackPaths(const AdaptiveModelSpec& model)
{
    const bool isSpeech = model.role == AdaptiveModelRole::speechRecognition;
    if (isSpeech && model.runtime == AdaptiveModelRuntime::coreMLWhisper)
        return WhisperModelFiles::requiredWhisperModelFiles(model.preferenceValue);
    if (isSpeech && model.runtime == AdaptiveModelRuntime::onnx)
        return {QStringLiteral("v3_e2e_ctc.onnx"), QStringLiteral("v3_e2e_ctc_vocab.txt")};
    if (model.role == AdaptiveModelRole::languageModel && model.runtime == AdaptiveModelRuntime::mlx)
        return {QStringLiteral("config.json"), QStringLiteral("tokenizer_config.json")};
    return {QStringLiteral("config.json")};
}

bool acceptsUpstreamOnlyPack(const AdaptiveModelSpec& model)
{
    return model.runtime == AdaptiveModelRuntime::coreMLWhisper ||
           (model.role == AdaptiveModelRole::languageModel && model.runtime == AdaptiveModelRuntime::mlx);
}

} // namespace qm
