#include "core/types/TranscriptionEngineKind.h"

#include <array>

namespace qm {

namespace {

constexpr std::array<TranscriptionEngineKind, 5> cases{
    TranscriptionEngineKind::whisper,    TranscriptionEngineKind::gigaamV3, TranscriptionEngineKind::nemotron35,
    TranscriptionEngineKind::appleSpeech, TranscriptionEngineKind::qwen3asr,
};

constexpr std::array<const char*, 5> raws{"whisper", "gigaamV3", "nemotron35", "appleSpeech", "qwen3asr"};

} // namespace

std::span<const TranscriptionEngineKind> TranscriptionEngineKinds::allCases()
{
    return cases;
}

std::vector<TranscriptionEngineKind> TranscriptionEngineKinds::selectableCases(bool systemSpeechAvailable)
{
    std::vector<TranscriptionEngineKind> out{TranscriptionEngineKind::whisper, TranscriptionEngineKind::gigaamV3};
    if (systemSpeechAvailable)
        out.push_back(TranscriptionEngineKind::appleSpeech);
    return out;
}

std::vector<TranscriptionEngineKind> TranscriptionEngineKinds::selectableCases(const QVersionNumber& osVersion)
{
    return selectableCases(osVersion >= QVersionNumber(26, 0));
}

std::vector<TranscriptionEngineKind> TranscriptionEngineKinds::selectableCases()
{
    return selectableCases(true);
}

QString rawValue(TranscriptionEngineKind kind)
{
    return QString::fromLatin1(raws[static_cast<std::size_t>(kind)]);
}

std::optional<TranscriptionEngineKind> transcriptionEngineKindFromRaw(const QString& raw)
{
    for (std::size_t i = 0; i < raws.size(); ++i) {
        if (raw == QLatin1String(raws[i]))
            return cases[i];
    }
    return std::nullopt;
}

} // namespace qm
