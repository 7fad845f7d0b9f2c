// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantMessage.h"
#include "assistant/AssistantToolProposal.h"

#include <QString>

#include <optional>

// What a tool message records of the run it reports, so its row can name the
// tool and say how it ended without reading the text the tool returned.
namespace qm::AgentToolOutcome {

// A run that succeeded and reports background work (a job started, queued,
// downloading …) counts as started; another success as ok; a failure as
// failed. Tools that only read start nothing, whatever the text they return
// (a web page or a file may well say "started").
AssistantToolOutcome ofRun(bool succeeded, const QString& result, AssistantToolRisk risk);

// The tool id as stored: the name the model gave when it is a plausible id,
// none otherwise (the row then shows the generic label).
std::optional<QString> storedToolID(const QString& toolName);

} // namespace qm::AgentToolOutcome
