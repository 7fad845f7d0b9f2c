// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>

#include <exception>

namespace qm {

// A failure as the chat's error line shows it: the chat store's own failures
// in the interface language, any other failure by its own description; with
// model names hidden, a failure naming a model family or its runtime becomes
// the plain advice to repair local AI.
QString chatFailureText(const std::exception_ptr& failure);

// The same text with the failure's known cause: the one the engine's or the
// research store's error carries, else the one the failure's description
// names (words of another part, read here once).
CausedFailure chatFailure(const std::exception_ptr& failure);

} // namespace qm
