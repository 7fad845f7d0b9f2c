// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmRuntime.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace qm::test {

// One reply of a loaded runtime to `chat`, decoded greedily (the same on
// every run) up to `maxTokens`: its text, the pieces as they were handed on,
// and why it ended.
struct GreedyChatReply {
    QString text;
    QStringList pieces;
    LlmStopReason reason = LlmStopReason::length;
};

inline GreedyChatReply greedyChat(LlmRuntime& runtime, const std::vector<LlmChatMessage>& chat, int maxTokens)
{
    LlmGenerationParameters parameters;
    parameters.temperature = 0.0f;
    parameters.maxTokens = maxTokens;
    GreedyChatReply reply;
    const std::atomic<bool> stop{false};
    reply.reason = runtime.generate(runtime.prepareInput(chat, {}), parameters, [&reply](const QString& piece) {
        reply.pieces.append(piece);
        reply.text += piece;
    }, stop);
    return reply;
}

} // namespace qm::test
