// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm {

// The description a failed speak shows: in the interface language where the
// error has one, otherwise its own text. Any thread.
QString supertonicFailureText(const std::exception_ptr& failure);

} // namespace qm
