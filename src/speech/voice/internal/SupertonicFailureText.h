// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>

#include <exception>

namespace qm {

// The failed speak: the description it shows (in the interface language
// where the error has one, otherwise its own text), with the cause that
// description names (an installer's, a catalog's, the HTTP client's words),
// read here where the failure enters the voice. Any thread.
CausedFailure supertonicCausedFailure(const std::exception_ptr& failure);

} // namespace qm
