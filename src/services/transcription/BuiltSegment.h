// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

namespace qm {

// A segment the service makes itself for an engine that gives text without
// decoder detail: no tokens, one empty probability table, neutral scores and
// no word timings.
TranscriptionSegment builtSegment(int id, float start, float end, const QString& text);

} // namespace qm
