// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/QMTaskState.h"

#include "base/EnumRawValues.h"
#include "link/LinkTexts.h"

#include <array>

namespace qm {

namespace {
// Both conversions below share this table, whose names stand in the order in which QMTaskState
// declares its cases: "completed" is entry 3 in both. The size is written out, so a list one name
// short would still compile and end in a null pointer.
constexpr std::array<const char*, 7> stateNames{"waiting", "accepted", "running", "completed",
                                                "failed",  "cancelled", "deleted"};
}

QString rawValue(QMTaskState state)
{
    return enumRawValue(state, stateNames);
}

std::optional<QMTaskState> taskStateFromRawValue(const QString& text)
{
    return enumFromRawValue<QMTaskState>(text, stateNames);
}

bool isFinal(QMTaskState state)
{
    return state == QMTaskState::completed || state == QMTaskState::failed || state == QMTaskState::cancelled
           || state == QMTaskState::deleted;
}

const char* stateStatusText(QMTaskState state)
{
    switch (state) {
    case QMTaskState::waiting: return linktext::stateWaiting;
    case QMTaskState::accepted: return linktext::stateAccepted;
    case QMTaskState::running: return linktext::stateRunning;
    case QMTaskState::completed: return linktext::stateCompleted;
    case QMTaskState::failed: return linktext::stateFailed;
    case QMTaskState::cancelled: return linktext::stateCancelled;
    case QMTaskState::deleted: return linktext::stateDeleted;
    }
    // The switch has no default, so a compiler can warn about a forgotten case; only a value
    // outside the enumerators gets here.
    return linktext::stateWaiting;
}

} // namespace qm
