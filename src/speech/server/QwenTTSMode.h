// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace qm {

// The size of the preset-voice model: the small, quick one or the large one.
// The raw values are the setting's values ("speech.qwen.ttsMode").
enum class QwenTTSMode { fast, studio };

inline constexpr std::array<QwenTTSMode, 2> allQwenTTSModes{QwenTTSMode::fast, QwenTTSMode::studio};

QString rawValue(QwenTTSMode mode);
// Exact, case-sensitive: "fast" or "studio"; anything else gives none.
std::optional<QwenTTSMode> qwenTTSModeFromRaw(const QString& raw);

} // namespace qm
