// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/ChatRequest.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <stop_token>

namespace qm {

struct AppContext;

// Builds the one chat store of the process over the shared chat repository
// and hands it to the main window as its assistant chat. Its answers are the
// agent's turns over `generate` (the in-process engine); the language model,
// the adaptive setup, product health and the registered services are read
// from the context when a turn needs them. A running turn is stopped when the
// application quits.
void wireAssistantChat(AppContext& context, std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate);

} // namespace qm
