// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolCall.h"
#include "assistant/tools/AssistantTool.h"

#include <QString>

#include <map>
#include <optional>

// How a model reply becomes a checked tool call: the search of a reply for a
// call, the decoding of one candidate, the check against the table, and the
// argument reader every tool uses. All pure.
namespace qm::AssistantToolProtocol {

// The first call in the reply: first the lines (code fences turned into line
// breaks) that begin with "{" and hold "tool" in quotes, in reply order; then,
// when none decodes, every brace-balanced span of the reply as written, by
// start position. None: the reply is the final answer.
std::optional<AssistantToolCall> extractToolCall(const QString& reply);

// The same search accepting any tool name: a reply whose only call names a
// tool that does not exist is still a call, which the check then refuses
// ("Unknown tool x") so the model learns of its mistake.
std::optional<AssistantToolCall> extractAnyToolCall(const QString& reply);

// What a reply holding a call says before it, the call's code fence and the
// white space at its end left out: empty when the reply opens with the call.
// What follows the call is never the answer: the model wrote it before the
// tool ran (often claiming the tool's success).
QString textBeforeToolCall(const QString& reply);

// What a reply that stops inside a call (an object holding "tool" in quotes
// whose braces never close) says before that call, as textBeforeToolCall
// gives it; none when the reply does not stop inside one.
std::optional<QString> textBeforeUnfinishedToolCall(const QString& reply);

// One candidate: a JSON object whose "tool" names a tool of the table; its
// "args" members become texts (a boolean "true"/"false", a number its
// decimal text, 6 as "6"; arrays, objects and null dropped).
std::optional<AssistantToolCall> parseToolCallJSON(const QString& text, bool knownToolsOnly = true);

// The tool the call names. Throws AssistantToolError "Unknown tool <name>" or
// "Missing required args for <name>: <names>" (required order).
const AssistantTool& checkToolCall(const AssistantToolCall& call);

// The argument trimmed of white space and line breaks; none when absent or blank.
std::optional<QString> readToolArgument(const std::map<QString, QString>& args, const QString& name);

// A one-line excerpt of `text` around the first occurrence of `query` (which
// the caller lower-cased): `radius` characters each side, line breaks as
// spaces; the first 2 × radius characters unchanged when it does not occur.
QString toolTextSnippet(const QString& text, const QString& query, int radius);

} // namespace qm::AssistantToolProtocol
