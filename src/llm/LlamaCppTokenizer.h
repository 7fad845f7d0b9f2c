// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlamaCppChatTemplate.h"
#include "llm/Tokenizer.h"

struct llama_model;
struct llama_vocab;

namespace qm {

// The tokenizer of a loaded llama.cpp model: every operation forwards to the
// model's vocabulary; the chat template is the file's own
// "tokenizer.chat_template", rendered by llama.cpp's chat layer
// (LlamaCppChatTemplate). Holds no state beyond the parsed template; valid
// while the model is loaded.
class LlamaCppTokenizer : public Tokenizer {
public:
    explicit LlamaCppTokenizer(const llama_model* model);

    std::vector<LlmToken> encode(const QString& text, bool addSpecialTokens) const override;
    QString decode(const std::vector<LlmToken>& tokens, bool skipSpecialTokens) const override;
    std::optional<LlmToken> tokenToId(const QString& token) const override;
    std::optional<QString> idToToken(LlmToken id) const override;
    std::optional<LlmToken> beginningOfSequenceToken() const override;
    std::optional<LlmToken> endOfSequenceToken() const override;
    std::optional<LlmToken> unknownToken() const override;
    std::vector<LlmToken> applyChatTemplate(const std::vector<LlmChatMessage>& messages,
                                            const QVariantMap& context) const override;

    // The rendered chat text, before tokenising.
    QByteArray renderChat(const std::vector<LlmChatMessage>& messages, const QVariantMap& context) const;

private:
    std::vector<LlmToken> encodeBytes(const QByteArray& text, bool addSpecialTokens) const;

    const llama_model* m_model;
    const llama_vocab* m_vocab;
    LlamaCppChatTemplate m_chatTemplate;
};

} // namespace qm
