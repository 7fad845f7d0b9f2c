// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/ScriptClass.h"

namespace qm::TranslationEngine {

// Sorts one Unicode scalar into a writing system by testing fixed ranges that don't overlap, so
// the order of the tests doesn't affect the result.
std::optional<ScriptClass> scriptClassOfScalar(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x00C0 && c <= 0x024F))
        return ScriptClass::latin;
    if (c >= 0x0400 && c <= 0x052F)
        return ScriptClass::cyrillic;
    if (c >= 0x0590 && c <= 0x08FF)
        return ScriptClass::arabic;
    // Kana and ideographs share one class. The ideographic comma U+3001 lies below the first range
    // and gets none.
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF))
        return ScriptClass::cjk;
    if (c >= 0xAC00 && c <= 0xD7AF)
        return ScriptClass::hangul;
    return std::nullopt;
}

} // namespace qm::TranslationEngine
