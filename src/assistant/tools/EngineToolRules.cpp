// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/EngineToolRules.h"

#include "assistant/tools/AssistantToolProtocol.h"
#include "llm/query/LoopbackHost.h"

namespace qm::EngineToolRules {

// Decides which tool calls may run when the language model is on another machine.
// isToolCallAllowedForEngine lets everything pass for a local engine, then refuses by tool name,
// and last looks at the one tool that is private for a single action only.
const QSet<QString>& privateContentToolNames()
{
    static const QSet<QString> names{u"list_folder"_qs,     u"read_file"_qs,     u"search_library"_qs,
                                     u"read_transcript"_qs, u"meeting_brief"_qs, u"transcribe_file"_qs};
    return names;
}

bool engineIsLocal(const std::optional<TranslationEngineServer>& engine)
{
    return !engine || engine->kind == TranslationEngineServer::Kind::builtInMLX || isLoopbackHost(engine->baseURL);
}

bool isToolCallAllowedForEngine(const AssistantToolCall& call, const std::optional<TranslationEngineServer>& engine)
{
    if (engineIsLocal(engine))
        return true;
    if (privateContentToolNames().contains(call.name))
        return false;
    // A missing action compares unequal to "transcript" and passes here; the tool itself then
    // refuses it.
    if (call.name == u"listen_control")
        return AssistantToolProtocol::readToolArgument(call.args, u"action"_qs) != u"transcript"_qs;
    return true;
}

} // namespace qm::EngineToolRules
