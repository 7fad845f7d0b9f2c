// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveModelID.h"

#include "base/EnumRawValues.h"
#include "core/Localization.h"

namespace qm {

namespace {

// Keeps two tables, raw names and English subtitles, that are matched to AdaptiveModelID by
// position, so both must follow the enum's declaration order. Printing and parsing share the first
// table, and subtitle() passes the second one's text to the localisation lookup as its key.
constexpr std::array<const char*, 11> names{
    "whisperSmall216MB", "whisperLargeV3Turbo632MB", "gigaAMV3",    "gemma4E2B4Bit", "gemma4E4B4Bit",
    "gemma4_12B4Bit",    "qwen3_8_27B4Bit",          "qwen3TTS06B", "qwen3TTS17B",   "supertonic3",
    "systemSpeech"};

constexpr std::array<const char*, 11> subtitles{
    "Fast speech recognition",  "Maximum speech accuracy", "Maximum Russian accuracy", "Efficient local AI",
    "Balanced local AI",        "Powerful local AI",       "Maximum local AI",         "Studio voice",
    "Maximum studio voice",     "Instant neural voice",    "Built-in English speech recognition"};

} // namespace

const std::array<AdaptiveModelID, 11>& allAdaptiveModelIDs()
{
    // Casting 0 to 10 gives every id only while the enum numbers its cases without gaps.
    static const std::array<AdaptiveModelID, 11> ids = [] {
        std::array<AdaptiveModelID, 11> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<AdaptiveModelID>(i);
        return all;
    }();
    return ids;
}

QString rawValue(AdaptiveModelID id)
{
    return enumRawValue(id, names);
}

std::optional<AdaptiveModelID> adaptiveModelIDFromRaw(const QString& raw)
{
    return enumFromRawValue<AdaptiveModelID>(raw, names);
}

QString subtitleKey(AdaptiveModelID id)
{
    // The index is not checked, so the id must be a real case: supertonic3 is 9 and gives "Instant
    // neural voice".
    return QString::fromUtf8(subtitles[static_cast<std::size_t>(id)]);
}

QString subtitle(AdaptiveModelID id)
{
    return localizedFromDefaults(subtitleKey(id));
}

} // namespace qm
