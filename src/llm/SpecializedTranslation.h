// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/SpecializedTranslationRequest.h"

#include <QVariantMap>

#include <functional>
#include <stop_token>

namespace qm {

class LlmRuntime;

// What a loaded translator model does with one request: the structured
// message its template turns into the prompt, the token bounds, and the
// answer without its end-of-turn markers. Runs on the engine's worker.
class SpecializedTranslation {
public:
    // The one text part of the request message.
    static QVariantMap contentPart(const QString& sourceLanguage, const QString& targetLanguage, const QString& text);

    // Throws MLXOutputLimitError (request of 0 or more than 2,048 tokens, or
    // generation cut at the bound), MLXError (an empty translation, a runtime
    // failure) or CancellationError. `onPartial` is handed each whole
    // translation so far, in order.
    static QString run(LlmRuntime& runtime, const SpecializedTranslationRequest& request,
                       const std::function<void(const QString&)>& onPartial, std::stop_token token);
};

} // namespace qm
