// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <set>

namespace qm {

// One model of the adaptive setup's fixed catalog; raw values equal the case
// names. `systemSpeech` is the system speech recogniser (pocketsphinx here).
enum class AdaptiveModelID {
    whisperSmall216MB,
    whisperLargeV3Turbo632MB,
    gigaAMV3,
    gemma4E2B4Bit,
    gemma4E4B4Bit,
    gemma4_12B4Bit,
    qwen3_8_27B4Bit,
    qwen3TTS06B,
    qwen3TTS17B,
    supertonic3,
    systemSpeech,
};

// Sets of ids iterate in catalog order.
using AdaptiveModelIDs = std::set<AdaptiveModelID>;

// Every id in catalog order.
const std::array<AdaptiveModelID, 11>& allAdaptiveModelIDs();

QString rawValue(AdaptiveModelID id);
std::optional<AdaptiveModelID> adaptiveModelIDFromRaw(const QString& raw);

// The model's one-line description for lists, in the interface language
// (looked up from the stored language, so any thread may ask).
QString subtitle(AdaptiveModelID id);
// The same description in English, the key it is looked up by.
QString subtitleKey(AdaptiveModelID id);

} // namespace qm
