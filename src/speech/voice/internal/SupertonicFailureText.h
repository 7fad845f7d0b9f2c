// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>

#include <exception>

namespace qm {

// The description a failed speak shows: in the interface language where the
// error has one, otherwise its own text. Any thread.
QString supertonicFailureText(const std::exception_ptr& failure);
// The failed speak with the cause its description names (an installer's, a
// catalog's, the HTTP client's words), read here where the failure enters
// the voice. Any thread.
CausedFailure supertonicCausedFailure(const std::exception_ptr& failure);

} // namespace qm
