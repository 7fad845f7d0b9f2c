// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantTool.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

namespace qm {

// The one fixed table of the agent's 27 tools, built once on first use and
// read-only afterwards (any thread may read it). Its order is the order of
// the catalogue and of the search by name.
namespace AssistantToolTable {

// An argument: its name and the text the model reads about it.
using Argument = std::pair<QString, QString>;

const std::vector<AssistantTool>& tools();

// The first tool whose name is exactly `name` (case-sensitive), or none.
const AssistantTool* toolNamed(QStringView name);

// {"type": "object", "properties": {name: {"type": "string", "description":
// text}}, "required": [names in the given order]}.
QJsonObject makeToolSchema(const std::vector<Argument>& properties, const QStringList& required);

// The catalogue the agent's system prompt carries: the header, the call
// form, every tool with its arguments sorted by name (optional ones marked
// "?"), and the closing line. The same text on every call.
QString buildToolCatalogPrompt();

} // namespace AssistantToolTable

} // namespace qm
