// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <exception>

namespace qm {

class ResearchStore;

// The store's line for the user for `error` (`ResearchStore::userMessage`)
// with the failure's cause: the one its error carries, or the one the words of
// an error from outside research (an engine's, a library's) name, read here
// as they come in; none for research's own failures. Any thread.
CausedFailure researchUserFailure(const std::exception_ptr& error);

// Puts that line and its cause on the store's error line. Main thread.
void setResearchFailure(ResearchStore& store, const std::exception_ptr& error);

} // namespace qm
