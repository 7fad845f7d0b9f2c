// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/LanguageModelPacks.h"

namespace qm {

namespace {

// Holds a fixed table of pinned model packs and answers lookups in it by pack id or by stored
// model id. Both lookups scan the one static vector and return pointers into it, so a result stays
// valid until the process exits and must not be deleted. The constant is 64-bit so that products
// such as 6 * gibibyte (6,442,450,944) do not overflow an int.
constexpr quint64 gibibyte = 1024ull * 1024 * 1024;

} // namespace

const std::vector<LanguageModelPack>& LanguageModelPacks::all()
{
    // Q4_K_M quantisations, CPU-friendly. The memory minimums leave room for
    // the weights, a 32,768-token context and the rest of the desktop.
    static const std::vector<LanguageModelPack> packs{
        {u"qwen3.5-2b-q4_k_m-gguf"_qs, u"Qwen3.5 2B"_qs, u"unsloth/Qwen3.5-2B-GGUF"_qs,
         u"f6d5376be1edb4d416d56da11e5397a961aca8ae"_qs, u"Qwen3.5-2B-Q4_K_M.gguf"_qs, 1280835840ull,
         u"aaf42c8b7c3cab2bf3d69c355048d4a0ee9973d48f16c731c0520ee914699223"_qs, 6 * gibibyte, u"gemma4-e2b-4bit"_qs},
        {u"gemma-3-4b-it-q4_k_m-gguf"_qs, u"Gemma 3 4B"_qs, u"bartowski/google_gemma-3-4b-it-GGUF"_qs,
         u"71506238f970075ca85125cd749c28b1b0eee84e"_qs, u"google_gemma-3-4b-it-Q4_K_M.gguf"_qs, 2489758112ull,
         u"4996030242583a40aa151ff93f49ed787ac8c25e4120c3ae4588b2e2a7d1ae94"_qs, 8 * gibibyte,
         u"gemma4-e4b-4bit"_qs},
        {u"qwen3.5-4b-q4_k_m-gguf"_qs, u"Qwen3.5 4B"_qs, u"unsloth/Qwen3.5-4B-GGUF"_qs,
         u"e87f176479d0855a907a41277aca2f8ee7a09523"_qs, u"Qwen3.5-4B-Q4_K_M.gguf"_qs, 2740937888ull,
         u"00fe7986ff5f6b463e62455821146049db6f9313603938a70800d1fb69ef11a4"_qs, 8 * gibibyte,
         u"gemma4-12b-4bit"_qs},
    };
    return packs;
}

const LanguageModelPack* LanguageModelPacks::byId(const QString& packId)
{
    // The comparison is exact and case-sensitive; were two rows to share an id, the earlier one
    // would win.
    for (const LanguageModelPack& pack : all()) {
        if (pack.packId == packId)
            return &pack;
    }
    return nullptr;
}

const LanguageModelPack* LanguageModelPacks::forModel(const QString& modelID)
{
    for (const LanguageModelPack& pack : all()) {
        if (pack.modelID == modelID)
            return &pack;
    }
    // Null is the ordinary answer for an id without a row, so callers check before dereferencing.
    return nullptr;
}

} // namespace qm
