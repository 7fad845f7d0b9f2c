// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One recognised segment as dubbing reads it from the transcription service:
// single-precision seconds from the start of the audio and its text.
struct DubbingSegment {
    float start = 0;
    float end = 0;
    QString text;

    friend bool operator==(const DubbingSegment&, const DubbingSegment&) = default;
};

} // namespace qm
