// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace qm {

// The engine of quick translation during dictation ("translate.dictationEngine"):
// `apple` ("apple", the system translation engine) and `builtIn` ("builtin",
// the built-in language model).
enum class TranslateEngine { apple, builtIn };

namespace TranslateEngines {
std::span<const TranslateEngine> allCases();
} // namespace TranslateEngines

QString rawValue(TranslateEngine engine);
std::optional<TranslateEngine> translateEngineFromRaw(const QString& raw);

} // namespace qm
