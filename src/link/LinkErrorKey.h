// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm {

// The text key an error carries for a person (a link or task-queue error), or
// `fallback` for any other error.
QString linkErrorKey(std::exception_ptr error, const char* fallback);
// Whether the error is a QMLinkError.
bool isLinkError(std::exception_ptr error);

} // namespace qm
