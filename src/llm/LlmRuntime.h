// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmGenerationParameters.h"
#include "llm/LlmStopReason.h"
#include "llm/Tokenizer.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace qm {

// The model runtime under the engine: one model at a time, loaded from a
// local file. Every call blocks and runs on the engine's worker thread, never
// on the main thread; the engine serialises them.
class LlmRuntime {
public:
    virtual ~LlmRuntime() = default;

    // Loads the model file; `progress` gets fractions 0...1 and returns false
    // to cancel. Throws LlmRuntimeError; after a failure nothing is loaded.
    virtual void load(const QString& path, const std::function<bool(float)>& progress) = 0;
    virtual void unload() = 0;
    virtual bool isLoaded() const = 0;
    // Bytes the loaded model holds: weights, key-value cache, compute buffers.
    virtual quint64 footprintBytes() const = 0;
    // The context the model runs with, in tokens.
    virtual int contextTokens() const = 0;

    // The loaded model's vocabulary; throws LlmRuntimeError(notLoaded).
    virtual const Tokenizer& tokenizer() const = 0;
    virtual int countTokens(const QString& text) const = 0;
    // The chat as the model's input: templated and tokenised. Throws
    // promptTooLong when it leaves no room in the context.
    virtual std::vector<LlmToken> prepareInput(const std::vector<LlmChatMessage>& messages,
                                               const QVariantMap& context) const = 0;
    // Generates after `input`, calling `onPiece` with each decoded piece of
    // text, until the model ends its turn, the bound or the context is reached
    // (length) or `stop` is set (checked between tokens, and inside a long
    // prompt's evaluation).
    virtual LlmStopReason generate(const std::vector<LlmToken>& input, const LlmGenerationParameters& parameters,
                                   const std::function<void(const QString&)>& onPiece,
                                   const std::atomic<bool>& stop) = 0;
};

} // namespace qm
