// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

#include <QString>

#include <vector>

namespace qm {

// The one subtitle form of the transcription service, used by the SRT export
// beside a media file and by the automatic export. Stateless; any thread.

// "hh:mm:ss,mmm" of a time in seconds, rounded to the millisecond (a 32-bit
// segment time such as 2.3f reads 00:00:02,300, not 02,299). Hours above 99
// take more digits; a negative or non-finite time reads 00:00:00,000.
QString srtTimestamp(double seconds);

// Numbered cues, each "n\nstart --> end\ntext\n\n" with the segment's text
// trimmed; no byte-order mark and no header. No segments give an empty text.
QString srtText(const std::vector<TranscriptionSegment>& segments);

} // namespace qm
