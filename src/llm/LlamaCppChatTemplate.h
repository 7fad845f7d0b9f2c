// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmChatMessage.h"
#include "llm/LlmRuntimeError.h"

#include <QByteArray>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

struct llama_model;
struct common_chat_templates;

namespace qm {

// The chat template a loaded llama.cpp model carries
// ("tokenizer.chat_template"), rendered by llama.cpp's own chat layer: its
// jinja engine runs the template itself, with the template's variables, so
// the prompt is the one llama.cpp's server writes for the same messages.
// Parsed once when the model loads; valid while the model is loaded.
class LlamaCppChatTemplate {
public:
    explicit LlamaCppChatTemplate(const llama_model* model);
    ~LlamaCppChatTemplate();
    LlamaCppChatTemplate(const LlamaCppChatTemplate&) = delete;
    LlamaCppChatTemplate& operator=(const LlamaCppChatTemplate&) = delete;

    // The chat with the assistant's opening appended. `context` holds the
    // template's variables: "enable_thinking" is the chat layer's thinking
    // switch, every other entry goes to the template as it is; a message's
    // content parts give their text, and their other keys (a translator's
    // language codes) are template variables too. `now` is the time the
    // template's strftime_now reads. Throws LlmRuntimeError
    // (missingChatTemplate, unknownChatTemplate).
    QByteArray render(const std::vector<LlmChatMessage>& messages, const QVariantMap& context,
                      std::chrono::system_clock::time_point now) const;

private:
    struct Free {
        void operator()(common_chat_templates* templates) const;
    };

    std::unique_ptr<common_chat_templates, Free> m_templates;
    // Why there is no template to render with, when there is none.
    std::optional<LlmRuntimeError::Kind> m_failure;
    bool m_readsEffort = false;
};

} // namespace qm
