// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/SpeechModule.h"

namespace qm {

struct AppContext;

// The speech area's wiring: it makes the process's engines on the main thread,
// puts the fast-speech, speech-server and read-aloud roles into `context`, and
// hands the areas above the engines.
SpeechModule wireSpeech(AppContext& context);

} // namespace qm
