// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace qm {

// How far the agent may act without asking: every tool call waits for
// approval (ask), only writes and network reads wait (plan), or nothing waits
// (auto).
enum class AssistantAutonomy { ask, plan, auto_ };
inline constexpr std::array<const char*, 3> assistantAutonomyRawValues{"ask", "plan", "auto"};

inline QString rawValue(AssistantAutonomy autonomy)
{
    return enumRawValue(autonomy, assistantAutonomyRawValues);
}

// Exact raw values only; anything else is none.
inline std::optional<AssistantAutonomy> assistantAutonomyFromRaw(QStringView text)
{
    return enumFromRawValue<AssistantAutonomy>(text, assistantAutonomyRawValues);
}

} // namespace qm
