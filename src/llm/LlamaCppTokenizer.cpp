// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlamaCppTokenizer.h"

#include "core/QuillmarshLog.h"
#include "llm/LlmRuntimeError.h"
#include "llm/SmolLm3ChatPrompt.h"

#include <llama.h>

#include <atomic>

namespace qm {

namespace {

std::optional<LlmToken> present(llama_token token)
{
    if (token == LLAMA_TOKEN_NULL)
        return std::nullopt;
    return token;
}

// No pinned template reads the effort; said once so that a caller wondering
// why it changes nothing finds out.
void noteUnusedEffort()
{
    static std::atomic<bool> noted{false};
    if (!noted.exchange(true))
        QuillmarshLog::listen.info(u"The model's chat template does not read \"reasoning_effort\"; it is unused."_qs);
}

} // namespace

LlamaCppTokenizer::LlamaCppTokenizer(const llama_model* model)
    : m_model(model)
    , m_vocab(llama_model_get_vocab(model))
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
    const char* chatTemplate = llama_model_chat_template(m_model, nullptr);
    if (!chatTemplate || !*chatTemplate)
        throw LlmRuntimeError(LlmRuntimeError::Kind::missingChatTemplate);
    if (SmolLm3ChatPrompt::recognises(chatTemplate))
        return SmolLm3ChatPrompt::render(messages, context, QDate::currentDate());

    std::vector<QByteArray> storage;
    storage.reserve(messages.size() * 2);
    std::vector<llama_chat_message> chat;
    std::size_t length = 0;
    for (const LlmChatMessage& message : messages) {
        storage.push_back(message.role.toUtf8());
        const char* role = storage.back().constData();
        storage.push_back(message.content.toUtf8());
        chat.push_back({role, storage.back().constData()});
        length += static_cast<std::size_t>(storage.back().size()) + 64;
    }
    QByteArray text(static_cast<qsizetype>(length) + 256, Qt::Uninitialized);
    int written = llama_chat_apply_template(chatTemplate, chat.data(), chat.size(), true, text.data(),
                                            static_cast<int32_t>(text.size()));
    if (written > text.size()) {
        text.resize(written);
        written = llama_chat_apply_template(chatTemplate, chat.data(), chat.size(), true, text.data(),
                                            static_cast<int32_t>(text.size()));
    }
    if (written < 0)
        throw LlmRuntimeError(LlmRuntimeError::Kind::unknownChatTemplate);
    text.resize(written);

    // llama.cpp's built-in templates take no variables: a template that reads
    // "enable_thinking" (Qwen's) opens the answer with an empty think block
    // when thinking is off, as the template itself would.
    const QByteArray source(chatTemplate);
    if (source.contains("enable_thinking") && context.contains(u"enable_thinking"_qs)
        && !context.value(u"enable_thinking"_qs).toBool())
        text += closedThinkBlock;
    if (context.contains(u"reasoning_effort"_qs) && !source.contains("reasoning_effort"))
        noteUnusedEffort();
    return text;
}

std::vector<LlmToken> LlamaCppTokenizer::applyChatTemplate(const std::vector<LlmChatMessage>& messages,
                                                           const QVariantMap& context) const
{
    return encodeBytes(renderChat(messages, context), true);
}

} // namespace qm
