// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/PieceRequest.h"

#include <stop_token>

namespace qm::TranslationEngine {

// The sampling temperature and the prompt block of a style.
double styleTemperature(Style style);
QString styleBlock(Style style);
// The memory of a long work as a prompt block; empty when it holds nothing.
QString bookContextBlock(const BookContext& context);

struct TranslatorPromptParts {
    QString sourceName;
    QString targetName;
    bool thinkingOff = false;
    Style style = Style::natural;
    std::optional<BookContext> bookContext;
    std::optional<QString> previous;
    std::optional<QString> following;
    bool masked = false;
};
QString translatorSystemPrompt(const TranslatorPromptParts& parts);

// One request for one passage: refused when it is already in the target's
// script, Latin tokens masked for a non-Latin source and restored in the
// reply and every partial, the outcome logged. No retry, no split.
QString translateOnce(const PieceRequest& request, std::stop_token token);

// The "chat numCtx=… in=…ch out=…ch empty=… cancelled=…" and "chat THREW …" lines.
void logChatReply(int numCtx, qsizetype sentCharacters, const QString& reply, bool cancelled);
void logChatFailure(int numCtx, qsizetype sentCharacters, const std::exception_ptr& error);

} // namespace qm::TranslationEngine
