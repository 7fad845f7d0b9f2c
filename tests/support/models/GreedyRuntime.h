// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlamaCppRuntime.h"
#include "llm/LlmRuntime.h"

#include <QElapsedTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

namespace qm::test {

// A runtime that decodes greedily whatever the caller asks for, so that a
// real-model test gives the same answer on every run: the engine samples at
// its default temperature with a fresh seed wherever a caller names none
// (translation, quick answers, the agent), and a sampled answer of a small
// model differs from run to run. Everything else is the wrapped runtime's.
// Each load and each generation prints its figures (tokens evaluated and
// taken from the cache, tokens written, wall and processor seconds), which
// tell where a real-model test's minutes go.
//
// Greedy decoding can also repeat itself without end where a sampled reply
// would stop, and a caller that asks for no bound (the translation engine's
// in-process route) then waits for it until the context is full: 1,645
// tokens, eight of a translation test's thirteen minutes, for one bookkeeping
// reply. `unboundedReplyTokens`, when given, ends such a reply after that many
// tokens; a caller's own bound is kept as it is.
class GreedyRuntime final : public LlmRuntime {
public:
    explicit GreedyRuntime(std::shared_ptr<LlmRuntime> runtime, std::optional<int> unboundedReplyTokens = {})
        : m_runtime(std::move(runtime))
        , m_unboundedReplyTokens(unboundedReplyTokens)
    {
    }

    void load(const QString& path, const std::function<bool(float)>& progress) override
    {
        const Clocks start;
        m_runtime->load(path, progress);
        std::fprintf(stderr, "[llm] load: %s\n", qPrintable(start.since()));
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
        if (!greedy.maxTokens)
            greedy.maxTokens = m_unboundedReplyTokens;
        const Clocks start;
        qint64 firstPiece = -1;
        QString written;
        const auto counted = [&](const QString& piece) {
            if (firstPiece < 0)
                firstPiece = start.wall.elapsed();
            written += piece;
            if (onPiece)
                onPiece(piece);
        };
        const LlmStopReason reason = m_runtime->generate(input, greedy, counted, stop);
        report(input, greedy.maxTokens, written, reason, firstPiece, start);
        return reason;
    }

private:
    // Wall and processor time from one moment on.
    struct Clocks {
        QElapsedTimer wall;
        double cpu = processorSeconds();
        Clocks() { wall.start(); }
        static double processorSeconds()
        {
            timespec now{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
            return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
        }
        QString since() const
        {
            return QStringLiteral("%1 s wall, %2 s processor")
                .arg(double(wall.elapsed()) / 1000.0, 0, 'f', 1)
                .arg(processorSeconds() - cpu, 0, 'f', 1);
        }
    };

    void report(const std::vector<LlmToken>& input, std::optional<int> cap, const QString& written,
                LlmStopReason reason, qint64 firstPiece, const Clocks& start) const
    {
        const auto* llama = dynamic_cast<const LlamaCppRuntime*>(m_runtime.get());
        const char* reasons[] = {"end of turn", "length", "cancelled"};
        std::fprintf(stderr,
                     "[llm] generate: %zu input tokens, %d from the cache, %d written (cap %d), %s; first piece "
                     "after %.1f s, %s\n",
                     input.size(), llama ? llama->reusedPromptTokens() : -1,
                     written.isEmpty() ? 0 : m_runtime->countTokens(written), cap.value_or(0),
                     reasons[int(reason)], double(firstPiece) / 1000.0, qPrintable(start.since()));
        // A reply cut off at its bound: its opening and its end show whether
        // the model was still answering or repeating itself.
        if (reason == LlmStopReason::length)
            std::fprintf(stderr, "[llm] cut off: %s ... %s\n", qPrintable(written.left(300)),
                         qPrintable(written.right(300)));
    }

    std::shared_ptr<LlmRuntime> m_runtime;
    std::optional<int> m_unboundedReplyTokens;
};

} // namespace qm::test
