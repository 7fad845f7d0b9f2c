// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <exception>

namespace qm {

// A failure as an error tells it: a `UserMessageError`'s sentence with the
// cause it carries (none when it carries none), or another error's words with
// the cause they name, read here where those words enter. Any thread.
CausedFailure causedFailureOf(const std::exception_ptr& failure);

} // namespace qm
