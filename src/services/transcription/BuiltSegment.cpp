// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/BuiltSegment.h"

namespace qm {

// Fills in id, times and text, adds one empty probability table, and leaves the other fields as
// default construction sets them.
TranscriptionSegment builtSegment(int id, float start, float end, const QString& text)
{
    TranscriptionSegment segment;
    segment.id = id;
    segment.start = start;
    segment.end = end;
    segment.text = text;
    segment.tokenLogProbs = {QMap<QString, float>()};
    return segment;
}

} // namespace qm
