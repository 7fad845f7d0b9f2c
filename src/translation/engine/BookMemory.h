// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/BookContext.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/Server.h"

#include <stop_token>

namespace qm::TranslationEngine {

QString bookkeeperSystemPrompt(const BookContext& context, const QString& sourceName, const QString& targetName);
QString bookkeeperUserMessage(const BookContext& context, const QString& sourcePassage, const QString& translation);
// The context with the reply's terms merged and its synopsis (first 900
// characters) in place; unchanged for an empty or unreadable reply.
BookContext applyBookkeeperReply(BookContext context, const QString& reply);

// The translation-memory bookkeeper: one request after a finished passage
// asking for its new terms and the updated synopsis. Never throws: a failed
// request is logged and leaves the context as it was.
BookContext updateBookMemory(const BookContext& context, const QString& sourcePassage, const QString& translation,
                             const QString& sourceName, const QString& targetName, const Server& server, int numCtx,
                             const ActivityCallback& onActivity, std::stop_token token);

} // namespace qm::TranslationEngine
