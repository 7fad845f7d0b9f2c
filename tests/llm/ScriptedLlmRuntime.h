// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmRuntime.h"
#include "llm/LlmRuntimeError.h"
#include <atomic>
#include <thread>

#include <QStringList>

#include <mutex>
#include <optional>

namespace qm::test {

// A model runtime that plays back a script: the pieces of every answer, an
// optional stop reason, a load failure, and a door each generation waits at
// after its first piece (a slow stream). Records what it was asked.
class ScriptedLlmRuntime final : public LlmRuntime {
public:
    // Script.
    QStringList pieces{u"Hello"_qs, u" there"_qs};
    LlmStopReason reason = LlmStopReason::endOfTurn;
    std::optional<LlmRuntimeError::Kind> loadFailure;
    bool slowStream = false;
    std::size_t inputTokens = 3; // the length of every prepared input
    std::atomic<bool> releaseStream{false}; // a slow stream waits for this after its first piece
    std::atomic<int> streaming{0};           // slow streams now waiting

    // Record.
    mutable std::mutex mutex;
    int loads = 0;
    int unloads = 0;
    QString lastPath;
    QVariantMap lastContext;
    std::vector<LlmChatMessage> lastMessages;
    LlmGenerationParameters lastParameters;

    void load(const QString& path, const std::function<bool(float)>& progress) override
    {
        std::lock_guard lock(mutex);
        ++loads;
        lastPath = path;
        if (progress && !progress(1.0f))
            throw LlmRuntimeError(LlmRuntimeError::Kind::loadCancelled);
        if (loadFailure)
            throw LlmRuntimeError(*loadFailure);
        m_loaded = true;
    }
    void unload() override
    {
        std::lock_guard lock(mutex);
        if (m_loaded)
            ++unloads;
        m_loaded = false;
    }
    bool isLoaded() const override
    {
        std::lock_guard lock(mutex);
        return m_loaded;
    }
    quint64 footprintBytes() const override { return isLoaded() ? 1000 : 0; }
    int contextTokens() const override { return 4096; }
    const Tokenizer& tokenizer() const override { throw LlmRuntimeError(LlmRuntimeError::Kind::notLoaded); }
    int countTokens(const QString& text) const override { return int(text.size()); }
    std::vector<LlmToken> prepareInput(const std::vector<LlmChatMessage>& messages, const QVariantMap& context) const override
    {
        std::lock_guard lock(mutex);
        if (!m_loaded)
            throw LlmRuntimeError(LlmRuntimeError::Kind::notLoaded);
        auto* self = const_cast<ScriptedLlmRuntime*>(this);
        self->lastMessages = messages;
        self->lastContext = context;
        return std::vector<LlmToken>(inputTokens, 1);
    }
    LlmStopReason generate(const std::vector<LlmToken>&, const LlmGenerationParameters& parameters,
                           const std::function<void(const QString&)>& onPiece, const std::atomic<bool>& stop) override
    {
        {
            std::lock_guard lock(mutex);
            lastParameters = parameters;
        }
        for (qsizetype index = 0; index < pieces.size(); ++index) {
            if (stop)
                return LlmStopReason::cancelled;
            onPiece(pieces.at(index));
            if (index == 0 && slowStream) {
                ++streaming;
                // The engine's stop flag notifies no one: the stream looks
                // at it between turns of the scheduler.
                while (!stop && !releaseStream)
                    std::this_thread::yield();
                --streaming;
            }
        }
        return stop ? LlmStopReason::cancelled : reason;
    }

private:
    bool m_loaded = false;
};

} // namespace qm::test
