// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// Where a phone task stands; the raw values are the case names.
enum class QMTaskState { waiting, accepted, running, completed, failed, cancelled, deleted };

QString rawValue(QMTaskState state);
std::optional<QMTaskState> taskStateFromRawValue(const QString& text);

// Completed, failed, cancelled and deleted are final; the other three are open.
bool isFinal(QMTaskState state);

// The short status text of the state (an English key of the lookup).
const char* stateStatusText(QMTaskState state);

} // namespace qm
