// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One speaker turn as a diarization back end reports it. Runs return spans in
// the back end's order; nothing sorts them or checks start <= end, and that
// order decides ties when segments are labelled.
struct DiarSpan {
    QString speaker; // the back end's own label, shown through speakerDisplayLabel
    double start = 0; // seconds from the beginning of the audio
    double end = 0;

    bool operator==(const DiarSpan&) const = default;
};

} // namespace qm
