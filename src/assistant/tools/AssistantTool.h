// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolCall.h"
#include "assistant/AssistantToolProposal.h"
#include "assistant/tools/AssistantToolServices.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// One tool the agent may call: its name, the description the model reads,
// its argument schema ("type", "properties", "required"), how far it reaches
// and its run. A run blocks on the agent's worker until it has a result text
// for the model, or throws; it ends early with CancellationError when the
// token stops.
struct AssistantTool {
    using Run = std::function<QString(const AssistantToolCall& call, const AssistantToolServices& services,
                                      std::stop_token token)>;

    QString name;
    QString description;
    QJsonObject parameters;
    AssistantToolRisk risk = AssistantToolRisk::localRead;
    Run run;
    // Where the run will act, as the approval card names it, for a tool that
    // reads its paths its own way (from the home folder, into a default
    // folder, with an extension added): the user approves the place that is
    // really written. Unset, the card names the call's own arguments.
    std::function<std::optional<QString>(const AssistantToolCall& call)> approvalTarget;

    // The schema's "required" list when it is a list of texts, else empty.
    QStringList requiredArguments() const;
};

} // namespace qm
