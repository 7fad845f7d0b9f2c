// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

namespace qm::test {

// A segment with only its times and text set, as the result helpers read it.
inline TranscriptionSegment timedSegment(float start, float end, const QString& text)
{
    TranscriptionSegment built;
    built.start = start;
    built.end = end;
    built.text = text;
    return built;
}

} // namespace qm::test
