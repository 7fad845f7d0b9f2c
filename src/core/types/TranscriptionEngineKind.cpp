// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/TranscriptionEngineKind.h"

#include "base/EnumRawValues.h"

#include <array>

namespace qm {

namespace {
constexpr std::array<const char*, 5> names{"whisper", "gigaamV3", "nemotron35", "appleSpeech", "qwen3asr"};
constexpr auto cases = enumCases<TranscriptionEngineKind>(names);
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
    return enumRawValue(kind, names);
}

std::optional<TranscriptionEngineKind> transcriptionEngineKindFromRaw(const QString& raw)
{
    return enumFromRawValue<TranscriptionEngineKind>(raw, names);
}

} // namespace qm
