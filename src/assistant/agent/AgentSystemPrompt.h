// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The system prompt of one agent step: the package's own prompt, the agent
// block (what the agent may do, the tool catalogue, its rules), the model
// inventory and, for a network engine with attachments, the note that their
// content was held back. English whatever the interface language.
namespace qm::AgentSystemPrompt {

QString preamble();
// From their two leading line feeds; no line feed after the last rule.
QString rules();
QString sourcePrivacyNote();

QString assemble(const QString& packageSystem, const QString& inventoryBlock, bool withSourcePrivacyNote);

} // namespace qm::AgentSystemPrompt
