// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace qm {

// The state of a passage scan or an analysis run, stored as its name.
enum class ResearchRunStatus { ready, running, paused, completed, failed };

inline constexpr std::array<const char*, 5> researchRunStatusNames{"ready", "running", "paused", "completed", "failed"};

QString rawValue(ResearchRunStatus status);
std::optional<ResearchRunStatus> researchRunStatusFromRawValue(QStringView text);

// How a passage bears on the topic, stored as its name.
enum class ResearchRelation { direct, indirect };

inline constexpr std::array<const char*, 2> researchRelationNames{"direct", "indirect"};

QString rawValue(ResearchRelation relation);
std::optional<ResearchRelation> researchRelationFromRawValue(QStringView text);

} // namespace qm
