// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace qm {

// The language of transcription and of dictation ("language.choice",
// "dictation.language.choice"). The raw value is the case name.
enum class LanguageChoice { auto_, en, ru, es, de, fr, it, pt, nl, pl, tr, zh, ja, ko, uk, kk, ky, uz };

namespace LanguageChoices {
// Every case, in declaration order.
std::span<const LanguageChoice> allCases();
} // namespace LanguageChoices

QString rawValue(LanguageChoice choice);
// Exact, case-sensitive: "EN" gives no value.
std::optional<LanguageChoice> languageChoiceFromRaw(const QString& raw);
// The code handed to speech engines: none for auto, otherwise the raw value.
std::optional<QString> languageCode(LanguageChoice choice);
// The name shown in menus, each language in its own language ("Auto-detect"
// for auto; it is an interface key, so callers pass it through `localized`).
QString displayName(LanguageChoice choice);

} // namespace qm
