// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm {

// The description a failure carries: a sound server's own description, an
// exception's message, or empty for anything else.
QString failureDescription(std::exception_ptr failure);

} // namespace qm
