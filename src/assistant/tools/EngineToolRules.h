// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolCall.h"
#include "llm/query/TranslationEngineServer.h"

#include <QSet>
#include <QString>

#include <optional>

// What keeps private local content away from a language-model engine on
// another machine. Pure.
namespace qm::EngineToolRules {

// The tools whose results carry the user's files, Library or transcripts.
const QSet<QString>& privateContentToolNames();

// No engine, the built-in engine, or a server on a loopback host.
bool engineIsLocal(const std::optional<TranslationEngineServer>& engine);

// Every call on a local engine; on any other, no private-content tool and no
// listen_control whose action is "transcript".
bool isToolCallAllowedForEngine(const AssistantToolCall& call, const std::optional<TranslationEngineServer>& engine);

} // namespace qm::EngineToolRules
