// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One finished result of the system recogniser: its text as the recogniser
// spaced it, and the audio time range it covers, in seconds (either bound may
// be infinite or not a number when the recogniser knows none).
struct SystemSpeechResult {
    QString text;
    double start = 0;
    double end = 0;
};

} // namespace qm
