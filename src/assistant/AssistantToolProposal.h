// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolCall.h"

#include <QString>
#include <QUuid>

#include <array>
#include <optional>

namespace qm {

// What a proposal asks to do.
enum class AssistantToolKind {
    summarizeAttachment,
    translateAttachment,
    readAnswerAloud,
    exportAnswer,
    sendToRemoteEngine,
    agentAction,
};
inline constexpr std::array<const char*, 6> assistantToolKindRawValues{
    "summarizeAttachment", "translateAttachment", "readAnswerAloud",
    "exportAnswer",        "sendToRemoteEngine",  "agentAction"};

// How far a tool of the agent reaches.
enum class AssistantToolRisk { localRead, networkRead, longCompute, localWrite };
inline constexpr std::array<const char*, 4> assistantToolRiskRawValues{"localRead", "networkRead", "longCompute",
                                                                       "localWrite"};

// An action waiting for the user's yes or no. It lives only in memory: a
// proposal does not survive the end of the process.
struct AssistantToolProposal {
    QUuid id = QUuid::createUuid();
    AssistantToolKind kind = AssistantToolKind::summarizeAttachment;
    QString title;  // already localised and filled in
    QString detail;
    std::optional<QUuid> attachmentID;
    std::optional<QUuid> messageID;
    std::optional<QString> argument; // the target language of a translation
    std::optional<AssistantToolCall> agentCall;
    std::optional<AssistantToolRisk> agentRisk;
    // Agent actions: what the call applies to as the app worked it out from
    // the checked arguments (paths resolved, one a line; the whole link or
    // query), none when it could not be worked out; and whether a file the
    // action writes exists already and would be replaced.
    std::optional<QString> agentTarget;
    bool agentTargetOverwrites = false;

    friend bool operator==(const AssistantToolProposal&, const AssistantToolProposal&) = default;
};

} // namespace qm
