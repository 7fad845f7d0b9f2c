// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"
#include "llm/LlmStopReason.h"
#include "llm/ThinkingMode.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// The arguments of one chat generation.
struct ChatRequest {
    BuiltinModel model = BuiltinModel::gemma4E2B4Bit;
    QString instructions;
    QString prompt;
    QStringList images; // local files; no pinned model reads images
    std::function<void(const QString&)> status;
    std::optional<int> maxTokens;
    std::optional<float> temperature;
    ThinkingMode thinking = ThinkingMode::followSetting;
    std::optional<QString> reasoningEffort; // "low", "medium" or "xhigh"
    // The shape the answer must keep, in llama.cpp's grammar notation (GBNF,
    // its rule "root" first), where the caller's format is fixed; empty leaves
    // the answer free. A shaped answer has no room for a thought, so it is
    // generated with thinking off whatever `thinking` says.
    QString grammar;
    // Called on the main thread after every piece with the whole answer so far.
    std::function<void(const QString&)> onToken;
    // Called once, on the engine's worker before the answer is delivered, with
    // the reasoning part of this generation's output when it has one: unlike
    // the engine's last reasoning, it cannot belong to another call.
    std::function<void(const QString&)> onReasoning;
    // Called once, on the engine's worker before the answer is delivered, with
    // why the generation ended: a caller that bounds `maxTokens` learns
    // whether its answer was cut there.
    std::function<void(LlmStopReason)> onStop;
};

} // namespace qm
