// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/RequiredPackPaths.h"

#include "models/adaptive/AdaptiveModelSpec.h"
#include "services/transcription/WhisperModelFiles.h"
#include "speech/gigaam/GigaAMModelSpec.h"

#include <QHash>

namespace qm {

namespace {

// The one ggml file each Whisper variant's pack holds in this build, which runs
// the variants through whisper.cpp.
QSet<QString> whisperPackFile(const QString& variant)
{
    static const QHash<QString, QString> files{
        {u"openai_whisper-small_216MB"_qs, u"ggml-small-q5_1.bin"_qs},
        {u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs, u"ggml-large-v3-turbo-q5_0.bin"_qs},
    };
    if (const auto it = files.constFind(variant); it != files.constEnd())
        return {*it};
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
