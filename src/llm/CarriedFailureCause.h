// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QString>

#include <exception>
#include <optional>

namespace qm {

// The cause of a failure: the one its error carries (a `UserMessageError`'s,
// an `MLXError`'s), or, for an error that tells it only in words from outside
// (an HTTP client's, a library's), the cause `words`, the error's
// description, name, read here once. None when neither names one. Any thread.
std::optional<FailureCause> carriedFailureCause(const std::exception_ptr& failure, const QString& words);

} // namespace qm
