// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <exception>

namespace qm {

// The failure a microphone or system-audio source reported, as a surface
// receives it: its description (as `failureDescription` gives it) with the
// cause. A sound server that cannot be reached carries its cause by its error
// code; any other capture error's description comes from the sound server and
// is read for a cause here, where it enters; our own errors keep theirs.
// Any thread.
CausedFailure capturedFailureOf(const std::exception_ptr& failure);

} // namespace qm
