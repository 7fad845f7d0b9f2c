// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlamaCppTokenizer.h"

#include "core/QuillmarshLog.h"
#include "llm/LlmRuntimeError.h"

#include <llama.h>

#include <chrono>

namespace qm {

namespace {

std::optional<LlmToken> present(llama_token token)
{
    if (token == LLAMA_TOKEN_NULL)
        return std::nullopt;
    return token;
}

} // namespace

LlamaCppTokenizer::LlamaCppTokenizer(const llama_model* model)
    : m_model(model)
    , m_vocab(llama_model_get_vocab(model))
    , m_chatTemplate(model)
{
}

std::vector<LlmToken> LlamaCppTokenizer::encodeBytes(const QByteArray& text, bool addSpecialTokens) const
{
    std::vector<llama_token> tokens(static_cast<std::size_t>(text.size()) + 8);
    int count = llama_tokenize(m_vocab, text.constData(), static_cast<int32_t>(text.size()), tokens.data(),
                               static_cast<int32_t>(tokens.size()), addSpecialTokens, true);
    if (count < 0) {
        tokens.resize(static_cast<std::size_t>(-count));
        count = llama_tokenize(m_vocab, text.constData(), static_cast<int32_t>(text.size()), tokens.data(),
                               static_cast<int32_t>(tokens.size()), addSpecialTokens, true);
    }
    if (count < 0)
        throw LlmRuntimeError(LlmRuntimeError::Kind::promptTooLong);
    tokens.resize(static_cast<std::size_t>(count));
    return tokens;
}

std::vector<LlmToken> LlamaCppTokenizer::encode(const QString& text, bool addSpecialTokens) const
{
    return encodeBytes(text.toUtf8(), addSpecialTokens);
}

QString LlamaCppTokenizer::decode(const std::vector<LlmToken>& tokens, bool skipSpecialTokens) const
{
    QByteArray text(static_cast<qsizetype>(tokens.size()) * 8 + 16, Qt::Uninitialized);
    const auto run = [&] {
        return llama_detokenize(m_vocab, tokens.data(), static_cast<int32_t>(tokens.size()), text.data(),
                                static_cast<int32_t>(text.size()), skipSpecialTokens, !skipSpecialTokens);
    };
    int length = run();
    if (length < 0) {
        text.resize(-length);
        length = run();
    }
    text.resize(std::max(0, length));
    return QString::fromUtf8(text);
}

std::optional<LlmToken> LlamaCppTokenizer::tokenToId(const QString& token) const
{
    const QByteArray wanted = token.toUtf8();
    const int count = llama_vocab_n_tokens(m_vocab);
    for (int id = 0; id < count; ++id) {
        if (wanted == llama_vocab_get_text(m_vocab, id))
            return id;
    }
    return std::nullopt;
}

std::optional<QString> LlamaCppTokenizer::idToToken(LlmToken id) const
{
    if (id < 0 || id >= llama_vocab_n_tokens(m_vocab))
        return std::nullopt;
    return QString::fromUtf8(llama_vocab_get_text(m_vocab, id));
}

std::optional<LlmToken> LlamaCppTokenizer::beginningOfSequenceToken() const
{
    return present(llama_vocab_bos(m_vocab));
}

std::optional<LlmToken> LlamaCppTokenizer::endOfSequenceToken() const
{
    return present(llama_vocab_eos(m_vocab));
}

std::optional<LlmToken> LlamaCppTokenizer::unknownToken() const
{
    return tokenToId(u"<unk>"_qs);
}

QByteArray LlamaCppTokenizer::renderChat(const std::vector<LlmChatMessage>& messages, const QVariantMap& context) const
{
    return m_chatTemplate.render(messages, context, std::chrono::system_clock::now());
}

std::vector<LlmToken> LlamaCppTokenizer::applyChatTemplate(const std::vector<LlmChatMessage>& messages,
                                                           const QVariantMap& context) const
{
    return encodeBytes(renderChat(messages, context), true);
}

} // namespace qm
