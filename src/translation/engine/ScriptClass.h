// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace qm::TranslationEngine {

// The writing systems the engine tells apart.
enum class ScriptClass { latin, cyrillic, arabic, cjk, hangul };

// The class of one Unicode scalar by the engine's ranges; none for digits,
// punctuation, spaces and other scripts.
std::optional<ScriptClass> scriptClassOfScalar(char32_t scalar);

} // namespace qm::TranslationEngine
