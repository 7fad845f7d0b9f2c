// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

struct LanguageModelPack;

// The stored identifier of a built-in language model. The ids keep the names
// settings, conversations and job records already hold; on this platform the
// current ones run pinned GGUF models, which their display names say.
enum class BuiltinModel {
    gemma4E2B4Bit,
    gemma4E4B4Bit,
    gemma4_12B4Bit,
    qwen38_27B4Bit,
    translateGemma12B4Bit,
    translateGemma27B4Bit,
    qwen38_27B8Bit,
    qwen35_9B4Bit,
    qwen38_27B,
    gemma4E4B,
    qwen3_4B,
    qwen36_27B,
};

// What belongs to each id: its raw value, display name, successor and pin.
struct BuiltinModels {
    static constexpr auto translatorTermsVersion = "gemma-terms-2026-04-01";

    // The four current models, in order; never the translators or retired ids.
    static const std::vector<BuiltinModel>& allCases();
    static QString id(BuiltinModel model);
    static QString displayName(BuiltinModel model);
    // An exact raw value gives its case; anything else none.
    static std::optional<BuiltinModel> fromRawValue(const QString& raw);
    // A stored identifier mapped onto a current model; never fails.
    static BuiltinModel resolve(const std::optional<QString>& stored);
    static bool isTranslator(BuiltinModel model);
    // Whether the model is handed a chat's images (and not only their text).
    static bool readsImages(BuiltinModel model);
    static QStringList extraEOSTokens(BuiltinModel model);
    // The pinned pack this platform runs for the model (a retired id shares
    // its successor's); none when no pin exists here.
    static const LanguageModelPack* pack(BuiltinModel model);
    // The localized refusal when a translator's terms were not accepted in
    // exactly the current version; none otherwise.
    static std::optional<QString> termsRefusalMessage(BuiltinModel model, const QString& acceptedVersion);
};

} // namespace qm
