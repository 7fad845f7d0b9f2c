// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/RequiredPackPaths.h"

#include "models/LanguageModelPacks.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "services/transcription/WhisperModelFiles.h"
#include "speech/gigaam/GigaAMModelSpec.h"
#include "speech/whisper/WhisperGgmlModelFile.h"

namespace qm {

namespace {

// The one ggml file each Whisper variant's pack holds in this build, which runs
// the variants through whisper.cpp.
QSet<QString> whisperPackFile(const QString& variant)
{
    if (const auto file = WhisperGgmlModelFile::fileName(variant))
        return {*file};
    return WhisperModelFiles::requiredWhisperModelFiles(variant);
}

} // namespace

QSet<QString> requiredPackPaths(const AdaptiveModelSpec& model)
{
    const bool isSpeech = model.role == AdaptiveModelRole::speechRecognition;
    if (isSpeech && model.runtime == AdaptiveModelRuntime::coreMLWhisper)
        return whisperPackFile(model.preferenceValue);
    if (isSpeech && model.runtime == AdaptiveModelRuntime::onnx) {
        // The published names the Russian CTC engine fetches and opens.
        const auto artifacts = GigaAMModelSpec::forMode(std::nullopt).artifacts(GigaAMModelPins{});
        return QSet<QString>(artifacts.keyBegin(), artifacts.keyEnd());
    }
    if (model.role == AdaptiveModelRole::languageModel && model.runtime == AdaptiveModelRuntime::mlx) {
        // A built-in language model's pack is its one GGUF file; a model
        // with no pinned file has no pack.
        if (const LanguageModelPack* pack = LanguageModelPacks::forModel(model.preferenceValue))
            return {pack->fileName};
        return {};
    }
    return {QStringLiteral("config.json")};
}

bool acceptsUpstreamOnlyPack(const AdaptiveModelSpec& model)
{
    return model.runtime == AdaptiveModelRuntime::coreMLWhisper ||
           (model.role == AdaptiveModelRole::languageModel && model.runtime == AdaptiveModelRuntime::mlx);
}

} // namespace qm
