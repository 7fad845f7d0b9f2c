// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantResearchRequest.h"
#include "core/FailureCause.h"
#include "library/AssistantRAGCitation.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace qm {

// Who wrote a message.
enum class AssistantMessageRole { user, assistant, tool };
inline constexpr std::array<const char*, 3> assistantMessageRoleRawValues{"user", "assistant", "tool"};

// The state of a message: every user message and finished answer is complete;
// an answer being written is generating; one cut short is interrupted; one whose
// generation failed is failed.
enum class AssistantMessageStatus { complete, generating, interrupted, failed };
inline constexpr std::array<const char*, 4> assistantMessageStatusRawValues{"complete", "generating",
                                                                            "interrupted", "failed"};

// How a tool the agent ran ended, as its tool message records it: done, started
// as background work, failed, or refused (by the user or by the engine rules).
enum class AssistantToolOutcome { ok, started, failed, denied };
inline constexpr std::array<const char*, 4> assistantToolOutcomeRawValues{"ok", "started", "failed", "denied"};

// One message of a chat, stored as its own file named by its sequence and id.
// A message handed to the store with a sequence below 1 gets the next free
// number. A new one has a fresh id and the current time.
struct AssistantMessage {
    QUuid id = QUuid::createUuid();
    QUuid conversationID;
    qint64 sequence = 0;
    AssistantMessageRole role = AssistantMessageRole::user;
    QString text;
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    AssistantMessageStatus status = AssistantMessageStatus::complete;
    std::vector<QUuid> attachmentIDs;
    std::optional<QString> modelLabel;
    std::optional<QString> errorMessage;
    // The known cause of the failure `errorMessage` tells of. Stored by its
    // name; a record written before causes were stored gets the one its
    // message names, read once as it loads.
    std::optional<FailureCause> errorCause;
    std::optional<QString> reasoning;
    std::optional<std::vector<AssistantRAGCitation>> citations;
    std::optional<qint64> citationValidationVersion;
    std::optional<AssistantResearchRequest> researchRequest;
    std::optional<QUuid> researchDossierID;
    // Tool messages only: the tool's id and how it ended. The row's label and
    // status come from these, never from the stored text; older records lack them.
    std::optional<QString> toolID;
    std::optional<AssistantToolOutcome> toolOutcome;

    QJsonObject toJson() const;
    static AssistantMessage fromJson(const QJsonObject& object);
    friend bool operator==(const AssistantMessage&, const AssistantMessage&) = default;
};

size_t qHash(const AssistantMessage& message, size_t seed = 0);

} // namespace qm
