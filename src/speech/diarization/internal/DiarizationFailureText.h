// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>

#include <exception>

namespace qm::diarization {

// Whether the failure is a cancellation: a CancellationError, or a text that
// says "cancel" in any case.
bool isCancellation(const std::exception_ptr& failure);
// The failure as the service publishes it: its description (in the interface
// language where its type has one, otherwise its own text), with the cause
// its words name (an engine's, a library's, the downloader's), read here where
// the failure enters the service. Any thread.
CausedFailure causedFailureOf(const std::exception_ptr& failure);

} // namespace qm::diarization
