// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "base/CancellationError.h"

#include <exception>

namespace qm {

// The description of a failure as the agent tells the model and the log:
// a tool's, the engine's, the repository's or any exception's own message.
QString failureDescription(const std::exception_ptr& failure);

} // namespace qm
