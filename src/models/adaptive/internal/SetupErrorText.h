// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm {

// The sentence the setup shows for an error: a SetupError's message, another
// error's own description, "Unknown error" for anything else.
QString setupErrorText(const std::exception_ptr& error);

} // namespace qm
