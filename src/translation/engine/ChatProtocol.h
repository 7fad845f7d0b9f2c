// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "translation/engine/Server.h"
#include "translation/engine/StreamFrame.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace qm::TranslationEngine {

using ActivityCallback = std::function<void()>;
using PartialCallback = std::function<void(const QString& wholeTextSoFar)>;

// The placeholder bearer of the chat request: no real key is configured or sent.
inline constexpr auto chatAuthorization = "Bearer zq-ub-ram";

// One chat exchange with a backend: a system and a user text out, the reply
// back. Built-in: the in-process engine (its text as returned). HTTP: one
// streamed POST to the descriptor's origin, read line by line; reasoning
// against `think` stops it, an exhausted output limit is an `outputLimit`
// error. Blocks the calling worker; `onActivity` and `onPartial` run on it.
QString chat(const QString& system, const QString& user, const Server& server, bool think, double temperature,
             int numCtx, int outputBudget, const ActivityCallback& onActivity, const PartialCallback& onPartial,
             std::stop_token token);

// The output limit sent to an HTTP backend ("num_predict", or "max_tokens"
// capped at 16,384 for OpenAI-compatible servers).
int chatOutputLimit(const QString& system, const QString& user, bool think, int numCtx, int outputBudget,
                    Server::Kind kind);
// The chat address: Ollama's "api/chat" at the root (every "/v1" removed),
// or "chat/completions" under an OpenAI-compatible base.
QUrl chatURL(const Server& server);
QByteArray chatRequestBody(const QString& system, const QString& user, const Server& server, bool think,
                           double temperature, int numCtx, int outputLimit);

std::optional<StreamFrame> parseStreamFrame(const QString& line, bool isOllama);
// The text without its leading reasoning blocks.
QString stripThinkBlocks(const QString& text);

// The in-process route: the model resolved on the main thread, the reply as
// the engine gave it.
QString generateBuiltIn(const Server& server, const QString& system, const QString& user,
                        const ActivityCallback& onActivity, const PartialCallback& onPartial, std::stop_token token);

// Whether a failure is worth another request: an `EngineError` of kind
// transient, or an HTTP time-out, unknown host, refused or lost connection.
bool isTransientError(const std::exception_ptr& error);
// The description a failure is logged and reported with.
QString errorDescription(const std::exception_ptr& error);
// The failure as a surface receives it: its description, and its cause: the
// one its error carries, or, for an error that tells it only in words from
// outside (an HTTP client's, a library's), the cause those words name, read
// here once. No cause when neither names one.
CausedFailure causedError(const std::exception_ptr& error);

// Appends `/path` to a URL's path.
QUrl appendingPath(QUrl url, const QString& component);

} // namespace qm::TranslationEngine
