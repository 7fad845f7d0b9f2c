// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/OneShot.h"
#include "speech/voice/SupertonicTTS.h"

#include <QString>

#include <cstdint>
#include <stop_token>

namespace qm {

// One speak: cancelled by the next speak or a stop, and signalled once it has
// ended (its own clean-up included), so whoever must wait for it can.
struct SupertonicTTS::SpeakTask {
    std::stop_source stop;
    OneShot<bool> ended;
};

// What a speak task was asked for, with the language and steps already
// settled.
struct SupertonicTTS::SpeakRequest {
    QString text;
    QString language;
    QString voiceID;
    double speed = 1.0;
    int steps = 2;
    std::uint64_t generation = 0;
};

} // namespace qm
