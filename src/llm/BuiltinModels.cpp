// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/BuiltinModel.h"

#include "core/Localization.h"
#include "models/LanguageModelPacks.h"

#include <array>

namespace qm {

namespace {

struct Row {
    BuiltinModel model;
    const char16_t* raw;
    const char16_t* displayName;
    const char16_t* packId; // empty: no pin on this platform
};

// Declaration order; display names are product vocabulary, not lookup keys.
constexpr std::array<Row, 12> rows{{
    {BuiltinModel::gemma4E2B4Bit, u"gemma4-e2b-4bit", u"Qwen3.5 2B · 1.28 GB 4-bit", u"qwen3.5-2b-q4_k_m-gguf"},
    {BuiltinModel::gemma4E4B4Bit, u"gemma4-e4b-4bit", u"Gemma 3 4B · 2.49 GB 4-bit", u"gemma-3-4b-it-q4_k_m-gguf"},
    {BuiltinModel::gemma4_12B4Bit, u"gemma4-12b-4bit", u"Qwen3.5 4B · 2.74 GB 4-bit", u"qwen3.5-4b-q4_k_m-gguf"},
    {BuiltinModel::qwen38_27B4Bit, u"qwen3.8-27b-4bit", u"Qwen3.8 27B · 16.08 GB 4-bit (32 GB+ RAM)", u""},
    {BuiltinModel::translateGemma12B4Bit, u"translategemma-12b-it-4bit", u"TranslateGemma 12B · 6.66 GB 4-bit", u""},
    {BuiltinModel::translateGemma27B4Bit, u"translategemma-27b-it-4bit", u"TranslateGemma 27B · 15.23 GB 4-bit", u""},
    {BuiltinModel::qwen38_27B8Bit, u"qwen3.8-27b-8bit", u"Qwen3.8 27B 8-bit (retired \u2192 4-bit)", u""},
    {BuiltinModel::qwen35_9B4Bit, u"qwen3.5-9b-mlx-4bit", u"Qwen3.5 9B (retired \u2192 Gemma 12B)", u"qwen3.5-4b-q4_k_m-gguf"},
    {BuiltinModel::qwen38_27B, u"qwen3.8-27b", u"Qwen3.8 27B · 16.08 GB 4-bit (32 GB+ RAM)", u""},
    {BuiltinModel::gemma4E4B, u"gemma4-e4b", u"Gemma 4 E4B · 4 GB", u"gemma-3-4b-it-q4_k_m-gguf"},
    {BuiltinModel::qwen3_4B, u"qwen3-4b", u"Qwen3 4B · 2.5 GB", u"gemma-3-4b-it-q4_k_m-gguf"},
    {BuiltinModel::qwen36_27B, u"qwen3.6-27b", u"Qwen3.6 27B · 17 GB (32 GB+ RAM)", u""},
}};

const Row& rowOf(BuiltinModel model)
{
    return rows[static_cast<std::size_t>(model)];
}

} // namespace

const std::vector<BuiltinModel>& BuiltinModels::allCases()
{
    static const std::vector<BuiltinModel> current{BuiltinModel::gemma4E2B4Bit, BuiltinModel::gemma4E4B4Bit,
                                                   BuiltinModel::gemma4_12B4Bit, BuiltinModel::qwen38_27B4Bit};
    return current;
}

QString BuiltinModels::id(BuiltinModel model)
{
    return QString::fromUtf16(rowOf(model).raw);
}

QString BuiltinModels::displayName(BuiltinModel model)
{
    return QString::fromUtf16(rowOf(model).displayName);
}

std::optional<BuiltinModel> BuiltinModels::fromRawValue(const QString& raw)
{
    for (const Row& row : rows) {
        if (raw == QStringView(row.raw))
            return row.model;
    }
    return std::nullopt;
}

BuiltinModel BuiltinModels::resolve(const std::optional<QString>& stored)
{
    if (!stored)
        return BuiltinModel::gemma4E2B4Bit;
    // Older identifiers that are no raw value of any case.
    if (*stored == u"qwen3.5-2b-4bit")
        return BuiltinModel::gemma4E2B4Bit;
    if (*stored == u"qwen3.5-4b-4bit" || *stored == u"gemma4-e4b")
        return BuiltinModel::gemma4E4B4Bit;
    if (*stored == u"qwen3.5-9b-4bit")
        return BuiltinModel::gemma4_12B4Bit;
    const std::optional<BuiltinModel> decoded = fromRawValue(*stored);
    if (!decoded)
        return BuiltinModel::gemma4E2B4Bit;
    switch (*decoded) {
    case BuiltinModel::gemma4E2B4Bit:
    case BuiltinModel::gemma4E4B4Bit:
    case BuiltinModel::gemma4_12B4Bit:
    case BuiltinModel::qwen38_27B4Bit: return *decoded;
    case BuiltinModel::qwen38_27B8Bit:
    case BuiltinModel::qwen38_27B:
    case BuiltinModel::qwen36_27B: return BuiltinModel::qwen38_27B4Bit;
    case BuiltinModel::qwen35_9B4Bit: return BuiltinModel::gemma4_12B4Bit;
    case BuiltinModel::gemma4E4B:
    case BuiltinModel::qwen3_4B: return BuiltinModel::gemma4E4B4Bit;
    case BuiltinModel::translateGemma12B4Bit:
    case BuiltinModel::translateGemma27B4Bit: return BuiltinModel::gemma4E2B4Bit;
    }
    return BuiltinModel::gemma4E2B4Bit;
}

bool BuiltinModels::readsImages(BuiltinModel model)
{
    return model == BuiltinModel::qwen38_27B4Bit || model == BuiltinModel::qwen38_27B8Bit
           || model == BuiltinModel::qwen38_27B || model == BuiltinModel::qwen36_27B;
}

bool BuiltinModels::isTranslator(BuiltinModel model)
{
    return model == BuiltinModel::translateGemma12B4Bit || model == BuiltinModel::translateGemma27B4Bit;
}

QStringList BuiltinModels::extraEOSTokens(BuiltinModel model)
{
    return isTranslator(model) ? QStringList{u"<end_of_turn>"_qs} : QStringList{};
}

const LanguageModelPack* BuiltinModels::pack(BuiltinModel model)
{
    const QString packId = QString::fromUtf16(rowOf(model).packId);
    return packId.isEmpty() ? nullptr : LanguageModelPacks::byId(packId);
}

std::optional<QString> BuiltinModels::termsRefusalMessage(BuiltinModel model, const QString& acceptedVersion)
{
    if (!isTranslator(model) || acceptedVersion == QLatin1String(translatorTermsVersion))
        return std::nullopt;
    return localizedFromDefaults(
        u"Quillmarsh needs your acceptance of the optional translator terms before it can be used."_qs);
}

} // namespace qm
