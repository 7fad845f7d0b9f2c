// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QString>

#include <exception>
#include <optional>

namespace qm {

// The description of a file run's failure shown in its note, in the
// interface language where the error carries a message for the user,
// otherwise its own text. Any thread.
QString failureText(const std::exception_ptr& failure);

// The cause of a file run's failure: the one its error carries, or, for an
// error that tells it only in words (an engine's, a library's), the cause
// those words name, read here once. None when neither names one. Any thread.
std::optional<FailureCause> failureCauseOf(const std::exception_ptr& failure);

// Whether the failure is a user's file that another program cut, grew or
// wrote to while an engine read it: the run's end, since another engine
// would read what is left of the file as the whole recording. Any thread.
bool isChangedWhileRead(const std::exception_ptr& failure);

} // namespace qm
