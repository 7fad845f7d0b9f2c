// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantMessage.h"
#include "research/ResearchDossier.h"

#include <QString>

#include <optional>

namespace qm::AssistantMessageDisplayText {

// The text a message row shows, in the interface language, with citation
// markers numbered (validated answers) or removed (everything else):
// - a failed research answer: its research summary (possibly empty);
// - developer mode: the stored text unchanged;
// - a tool message: its tool's label in bold over how it ended, from the
//   message's stored tool fields; a record without them shows the generic
//   label and claims nothing;
// - a running tool in an answer: "Working on" and the tool's label;
// - otherwise the message's text.
// `dossier` is the research the message points at, as the row found it.
QString messageDisplayText(const AssistantMessage& message, const std::optional<ResearchDossier>& dossier,
                           bool developerMode);

// The ids whose markers a message's text may show: those of its citations,
// and only once they were checked against what the answer's prompt offered.
QStringList displayableCitationIDs(const AssistantMessage& message);

} // namespace qm::AssistantMessageDisplayText
