// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmChatMessage.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

using LlmToken = std::int32_t;

// The model's vocabulary as the engine sees it: text to tokens and back, the
// special tokens, and the chat template. Safe to call from the thread that
// runs the model.
class Tokenizer {
public:
    virtual ~Tokenizer() = default;

    virtual std::vector<LlmToken> encode(const QString& text, bool addSpecialTokens) const = 0;
    virtual QString decode(const std::vector<LlmToken>& tokens, bool skipSpecialTokens) const = 0;
    virtual std::optional<LlmToken> tokenToId(const QString& token) const = 0;
    virtual std::optional<QString> idToToken(LlmToken id) const = 0;
    virtual std::optional<LlmToken> beginningOfSequenceToken() const = 0;
    virtual std::optional<LlmToken> endOfSequenceToken() const = 0;
    virtual std::optional<LlmToken> unknownToken() const = 0;
    // Renders the messages through the model's chat template with the
    // assistant's opening appended, and tokenises the result. `context` holds
    // template variables ("enable_thinking", "reasoning_effort"). Throws
    // LlmRuntimeError (missingChatTemplate, unknownChatTemplate).
    virtual std::vector<LlmToken> applyChatTemplate(const std::vector<LlmChatMessage>& messages,
                                                    const QVariantMap& context) const = 0;
};

} // namespace qm
