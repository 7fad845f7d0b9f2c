// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmRuntime.h"

#include <memory>
#include <utility>

namespace qm::test {

// A runtime that decodes greedily whatever the caller asks for, so that a
// real-model test gives the same answer on every run: the engine samples at
// its default temperature with a fresh seed wherever a caller names none
// (translation, quick answers, the agent), and a sampled answer of a small
// model differs from run to run. Everything else is the wrapped runtime's.
class GreedyRuntime final : public LlmRuntime {
public:
    explicit GreedyRuntime(std::shared_ptr<LlmRuntime> runtime) : m_runtime(std::move(runtime)) {}

    void load(const QString& path, const std::function<bool(float)>& progress) override
    {
        m_runtime->load(path, progress);
    }
    void unload() override { m_runtime->unload(); }
    bool isLoaded() const override { return m_runtime->isLoaded(); }
    quint64 footprintBytes() const override { return m_runtime->footprintBytes(); }
    int contextTokens() const override { return m_runtime->contextTokens(); }
    const Tokenizer& tokenizer() const override { return m_runtime->tokenizer(); }
    int countTokens(const QString& text) const override { return m_runtime->countTokens(text); }
    std::vector<LlmToken> prepareInput(const std::vector<LlmChatMessage>& messages,
                                       const QVariantMap& context) const override
    {
        return m_runtime->prepareInput(messages, context);
    }
    LlmStopReason generate(const std::vector<LlmToken>& input, const LlmGenerationParameters& parameters,
                           const std::function<void(const QString&)>& onPiece,
                           const std::atomic<bool>& stop) override
    {
        LlmGenerationParameters greedy = parameters;
        greedy.temperature = 0.0f;
        greedy.seed = 0;
        return m_runtime->generate(input, greedy, onPiece, stop);
    }

private:
    std::shared_ptr<LlmRuntime> m_runtime;
};

} // namespace qm::test
