// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversationPreferences.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace qm {

// How research questions in a chat are handled.
enum class AssistantResearchMode { automatic, collect, analyze };
inline constexpr std::array<const char*, 3> assistantResearchModeRawValues{"automatic", "collect", "analyze"};

// One chat, stored as "conversation.json" in its folder. A new one has a fresh
// id, the title "New chat", both dates now and the default preferences;
// decoding never falls back to these: the first five keys must be present.
struct AssistantConversation {
    QUuid id = QUuid::createUuid();
    QString title = QStringLiteral("New chat");
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    QDateTime updatedAt = createdAt;
    AssistantConversationPreferences preferences;
    std::optional<QString> project;
    std::optional<std::vector<QUuid>> researchSourceIDs;
    std::optional<QUuid> researchDossierID;
    std::optional<AssistantResearchMode> researchMode;

    QJsonObject toJson() const;
    static AssistantConversation fromJson(const QJsonObject& object);
    friend bool operator==(const AssistantConversation&, const AssistantConversation&) = default;
};

size_t qHash(const AssistantConversation& conversation, size_t seed = 0);

} // namespace qm
