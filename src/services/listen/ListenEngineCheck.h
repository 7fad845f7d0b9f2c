// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm {

class SerialWorkQueue;
class UserDefaults;
struct SpeechEngineReadiness;

// Whether the speech engine chosen in the settings can transcribe Listen
// mode's chunks now: a loaded Whisper model always can, the system engine
// needs no load, the others need their models (an unverified inventory is
// scanned first). `answer` is called once on the main thread; asking the
// speech server blocks, so that question goes to `worker`. Main thread.
void checkListenEngine(const SpeechEngineReadiness& readiness, UserDefaults& defaults, SerialWorkQueue& worker,
                       std::function<void(bool ready)> answer);

} // namespace qm
