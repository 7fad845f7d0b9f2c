// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmRuntime.h"

#include <memory>

struct llama_context;
struct llama_model;

namespace qm {

class LlamaCppTokenizer;

// The model runtime over llama.cpp on the CPU: the weights mapped from the
// file, one context of at most `maximumContextTokens` (the trained context
// when smaller), threads = physical cores, prompts evaluated 512 tokens at a
// time. The caller's stop flag is also llama.cpp's abort callback, so a long
// prompt stops between its compute steps.
class LlamaCppRuntime : public LlmRuntime {
public:
    static constexpr int maximumContextTokens = 32768;
    static constexpr int promptBatchTokens = 512;

    explicit LlamaCppRuntime(int threads = 0);
    ~LlamaCppRuntime() override;

    void load(const QString& path, const std::function<bool(float)>& progress) override;
    void unload() override;
    bool isLoaded() const override;
    quint64 footprintBytes() const override;
    int contextTokens() const override;
    const Tokenizer& tokenizer() const override;
    int countTokens(const QString& text) const override;
    std::vector<LlmToken> prepareInput(const std::vector<LlmChatMessage>& messages,
                                       const QVariantMap& context) const override;
    LlmStopReason generate(const std::vector<LlmToken>& input, const LlmGenerationParameters& parameters,
                           const std::function<void(const QString&)>& onPiece,
                           const std::atomic<bool>& stop) override;

    int threads() const { return m_threads; }

private:
    static bool shouldAbort(void* self);
    // Evaluates the prompt; false when the stop flag cut it short.
    bool evaluatePrompt(const std::vector<LlmToken>& input);

    int m_threads;
    llama_model* m_model = nullptr;
    llama_context* m_context = nullptr;
    std::unique_ptr<LlamaCppTokenizer> m_tokenizer;
    quint64 m_footprint = 0;
    const std::atomic<bool>* m_stop = nullptr;
};

} // namespace qm
