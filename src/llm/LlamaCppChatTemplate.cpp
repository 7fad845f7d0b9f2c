// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlamaCppChatTemplate.h"

#include "core/QuillmarshLog.h"

#include <chat.h>
#include <llama.h>

#include <QJsonDocument>

#include <atomic>
#include <exception>

namespace qm {

namespace {

// A template variable as the chat layer takes it: JSON text, as llama.cpp's
// server passes its "chat_template_kwargs".
std::string jsonText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return common_json(value.toBool()).dump();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return common_json(value.toLongLong()).dump();
    case QMetaType::Double:
    case QMetaType::Float:
        return common_json(value.toDouble()).dump();
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact).toStdString();
    default:
        return common_json(value.toString().toStdString()).dump();
    }
}

// A message's text: its content, or the text of its content parts, one a
// line; the parts' other keys are added to `variables`.
common_chat_msg chatMessage(const LlmChatMessage& message, std::map<std::string, std::string>& variables)
{
    common_chat_msg out;
    out.role = message.role.toStdString();
    if (message.contentParts.isEmpty()) {
        out.content = message.content.toStdString();
        return out;
    }
    for (const QVariant& part : message.contentParts) {
        const QVariantMap fields = part.toMap();
        for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
            if (field.key() == u"text"_qs)
                out.content += (out.content.empty() ? "" : "\n") + field.value().toString().toStdString();
            else if (field.key() != u"type"_qs)
                variables[field.key().toStdString()] = jsonText(field.value());
        }
    }
    return out;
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

void LlamaCppChatTemplate::Free::operator()(common_chat_templates* templates) const
{
    common_chat_templates_free(templates);
}

LlamaCppChatTemplate::LlamaCppChatTemplate(const llama_model* model)
{
    // Without a template of its own the chat layer would fall back to ChatML;
    // the model's prompt format would then be a guess.
    const char* source = llama_model_chat_template(model, nullptr);
    if (!source || !*source) {
        m_failure = LlmRuntimeError::Kind::missingChatTemplate;
        return;
    }
    m_readsEffort = std::string_view(source).find("reasoning_effort") != std::string_view::npos;
    try {
        m_templates.reset(common_chat_templates_init(model, {}).release());
    } catch (const std::exception& error) {
        QuillmarshLog::listen.error(u"The model's chat template does not parse: %1"_qs.arg(QString::fromUtf8(error.what())));
        m_failure = LlmRuntimeError::Kind::unknownChatTemplate;
    }
}

LlamaCppChatTemplate::~LlamaCppChatTemplate() = default;

QByteArray LlamaCppChatTemplate::render(const std::vector<LlmChatMessage>& messages, const QVariantMap& context,
                                        std::chrono::system_clock::time_point now) const
{
    if (m_failure)
        throw LlmRuntimeError(*m_failure);
    common_chat_templates_inputs inputs;
    inputs.now = now;
    for (const LlmChatMessage& message : messages)
        inputs.messages.push_back(chatMessage(message, inputs.chat_template_kwargs));
    for (auto entry = context.cbegin(); entry != context.cend(); ++entry)
        inputs.chat_template_kwargs[entry.key().toStdString()] = jsonText(entry.value());
    // The chat layer's own switch, which its templates' handlers read.
    inputs.enable_thinking = context.value(u"enable_thinking"_qs, true).toBool();
    if (context.contains(u"reasoning_effort"_qs) && !m_readsEffort)
        noteUnusedEffort();
    try {
        return QByteArray::fromStdString(common_chat_templates_apply(m_templates.get(), inputs).prompt.str());
    } catch (const std::exception& error) {
        QuillmarshLog::listen.error(u"The model's chat template failed: %1"_qs.arg(QString::fromUtf8(error.what())));
        throw LlmRuntimeError(LlmRuntimeError::Kind::unknownChatTemplate);
    }
}

} // namespace qm
