// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"

#include <QString>

#include <functional>

namespace qm {

// The arguments of one translation through an optional translator model.
struct SpecializedTranslationRequest {
    static constexpr int minimumTokens = 64;
    static constexpr int maximumTokens = 1024;
    static constexpr int maximumInputTokens = 2048;

    BuiltinModel model = BuiltinModel::translateGemma12B4Bit;
    QString sourceLanguage; // passed to the model trimmed, unchecked
    QString targetLanguage;
    QString text;           // passed untrimmed
    int maxTokens = maximumTokens; // clamped to 64...1,024
    std::function<void(const QString&)> status;
    // Called on the main thread after every piece with the whole translation so far.
    std::function<void(const QString&)> onPartial;
};

} // namespace qm
