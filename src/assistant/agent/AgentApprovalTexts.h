// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolProposal.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// The wording of an agent's approval card and notices: what the call risks,
// exactly what it applies to, and the tool's human label. Fixed texts go
// through the interface-string lookup; argument values are shown as they are.
namespace qm::AgentApprovalTexts {

// The risk sentence, then "Target: …" when there is a target and "Size: …"
// when the call writes content.
QString agentApprovalDetail(AssistantToolRisk risk, const std::optional<QString>& target,
                            const std::optional<qsizetype>& writeSize = std::nullopt);

// What the call applies to, whole: every path of "path"/"paths" made absolute
// (one a line), the whole link, query or question, or the whole value of the
// first other target argument. None when the first such argument is blank.
// A card that named only a file's last part or a link's host would let a
// dotfile or a link's hidden data pass unseen.
std::optional<QString> agentApprovalTarget(const std::map<QString, QString>& args);

// The characters a writing call would write ("content" or "rows"), if any.
std::optional<qsizetype> agentApprovalWriteSize(const std::map<QString, QString>& args);

// "Save file", "Web search", ...; "Requested action" for an unknown name.
QString agentToolLabel(const QString& toolName);

// Required names first, then the others, each group in ascending order.
QStringList orderedArgumentNames(const QStringList& names, const QStringList& required);

// A path as the user means it: "~" is the home folder, and "." and ".."
// parts are resolved.
QString resolvedPath(const QString& path);

} // namespace qm::AgentApprovalTexts
