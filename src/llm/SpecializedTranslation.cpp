// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/SpecializedTranslation.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "llm/LlmRuntime.h"
#include "llm/LlmRuntimeError.h"
#include "llm/MLXError.h"
#include "llm/MLXOutputLimitError.h"

#include <algorithm>
#include <atomic>

namespace qm {

QVariantMap SpecializedTranslation::contentPart(const QString& sourceLanguage, const QString& targetLanguage,
                                                const QString& text)
{
    return {{u"type"_qs, u"text"_qs},
            {u"source_lang_code"_qs, sourceLanguage.trimmed()},
            {u"target_lang_code"_qs, targetLanguage.trimmed()},
            {u"text"_qs, text}};
}

QString SpecializedTranslation::run(LlmRuntime& runtime, const SpecializedTranslationRequest& request,
                                    const std::function<void(const QString&)>& onPartial, std::stop_token token)
{
    LlmChatMessage message;
    message.role = u"user"_qs;
    message.contentParts = {contentPart(request.sourceLanguage, request.targetLanguage, request.text)};

    LlmGenerationParameters parameters;
    parameters.maxTokens = std::clamp(request.maxTokens, SpecializedTranslationRequest::minimumTokens,
                                      SpecializedTranslationRequest::maximumTokens);
    parameters.temperature = 0;

    std::atomic<bool> stop{false};
    std::stop_callback forward(token, [&stop] { stop = true; });
    QString translation;
    LlmStopReason reason = LlmStopReason::endOfTurn;
    try {
        const std::vector<LlmToken> input = runtime.prepareInput({message}, {});
        if (input.empty() || input.size() > std::size_t(SpecializedTranslationRequest::maximumInputTokens))
            throw MLXOutputLimitError();
        reason = runtime.generate(input, parameters, [&](const QString& piece) {
            if (token.stop_requested())
                return; // the runtime stops at the next token
            translation += piece;
            if (onPartial)
                onPartial(translation);
        }, stop);
    } catch (const LlmRuntimeError& error) {
        throw MLXError(localizedFromDefaults(error.message()));
    }
    throwIfCancelled(token);
    if (reason == LlmStopReason::length)
        throw MLXOutputLimitError();
    translation = translation.remove(u"<end_of_turn>"_qs).trimmed();
    if (translation.isEmpty())
        throw MLXError(u"The specialized translation model returned an empty answer."_qs);
    return translation;
}

} // namespace qm
