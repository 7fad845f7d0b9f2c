// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm::parakeet {

// The description of a load or recognition failure in the interface language
// where its type has one, otherwise its own text. Any thread.
QString failureDescription(const std::exception_ptr& failure);

} // namespace qm::parakeet
