// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchRequestPlan.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace qm {

// A research request carried by a chat message. The plan is stored whole in
// its own JSON form and compared and hashed by its own rules.
struct AssistantResearchRequest {
    enum class Kind { automatic, count, collect, analyze };
    static constexpr std::array<const char*, 4> kindRawValues{"automatic", "count", "collect", "analyze"};

    Kind kind = Kind::automatic;
    QString query;
    std::optional<QString> term; // the word or phrase to count, for `count`
    std::vector<QUuid> sourceIDs;
    std::vector<QUuid> attachmentIDs;
    std::optional<QUuid> dossierID;
    std::optional<bool> analyzeAfterCollect;
    std::optional<ResearchRequestPlan> plan;

    QJsonObject toJson() const;
    static AssistantResearchRequest fromJson(const QJsonObject& object);
    friend bool operator==(const AssistantResearchRequest&, const AssistantResearchRequest&) = default;
};

size_t qHash(const AssistantResearchRequest& request, size_t seed = 0);

} // namespace qm
