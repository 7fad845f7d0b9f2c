// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>

#include <exception>

namespace qm {

// The sentence the setup shows for an error: a SetupError's message, another
// error's own description, "Unknown error" for anything else.
QString setupErrorText(const std::exception_ptr& error);
// The same sentence with the failure's cause: the one a SetupError carries,
// the refusal a model download's HTTP 403 stands for, or the one another
// error's words name, read here, once, where they reach the setup.
CausedFailure setupFailureOf(const std::exception_ptr& error);

} // namespace qm
