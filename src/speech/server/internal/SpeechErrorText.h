// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm {

// The user message of a failure met on the speech server side, in the
// interface language where the error has one.
QString speechErrorText(std::exception_ptr error);

} // namespace qm
