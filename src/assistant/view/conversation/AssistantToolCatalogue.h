// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The names the chat gives the assistant's tools: a user never reads a tool's
// technical id, only its short label in the interface language.
namespace qm::AssistantToolCatalogue {

// The label of a tool id; no id, or one the catalogue does not know, gives
// "Assistant actions".
QString toolDisplayLabel(const std::optional<QString>& toolID);

// The tool id of a running-tool text (the gear, the id and an ellipsis) that
// the agent shows while a tool works with technical names on; none otherwise.
std::optional<QString> toolProgressID(const QString& text);

} // namespace qm::AssistantToolCatalogue
